#include "game/user_selection.h"

namespace hs {

void UserSelection::Reflect(Reflector<UserSelection>& r) {
  r.field("car", &UserSelection::car)
      .field("tiger", &UserSelection::tiger)
      .field("land", &UserSelection::land)
      .field("grocery", &UserSelection::grocery)
      .field("carPrice", &UserSelection::carPrice)
      .field("tigerPrice", &UserSelection::tigerPrice)
      .field("landPrice", &UserSelection::landPrice)
      .field("groceryBill", &UserSelection::groceryBill)
      .field("carNum", &UserSelection::carNum)
      .field("tigerNum", &UserSelection::tigerNum)
      .field("afterBought", &UserSelection::afterBought)
      .op("Bought", &UserSelection::Bought);
}
HS_DEFINE_COMPONENT(UserSelection)

void UserSelection::Bought() {
  car = tiger = land = grocery = false;
  object().setActive(false);
  if (afterBought) afterBought->setActive(true);
}

}  // namespace hs
