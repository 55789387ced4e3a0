#include "game/user_selection.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/player_manager.h"
#include "game/game_manager.h"
#include "game/saved_ints.h"
#include "game/score_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/material/material.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/settings/settings_store.h"

namespace hs {

void UserSelection::Report::Reflect(Reflector<Report>& r) {
  r.field("reportStatement", &Report::reportStatement)
      .field("item", &Report::item)
      .field("view", &Report::view);
}

void UserSelection::Tiger::Reflect(Reflector<Tiger>& r) {
  r.field("price", &Tiger::price).field("image", &Tiger::image);
}

void UserSelection::Reflect(Reflector<UserSelection>& r) {
  r.field("nextCheckpoint", &UserSelection::nextCheckpoint)
      .field("prevDressNum", &UserSelection::prevDressNum)
      .field("nextDressNum", &UserSelection::nextDressNum)
      .field("changeDress", &UserSelection::changeDress)
      .field("report", &UserSelection::report)
      .field("reportImage", &UserSelection::reportImage)
      .field("reportText", &UserSelection::reportText)
      .field("reportButton", &UserSelection::reportButton)
      .field("reportInfo", &UserSelection::reportInfo)
      .field("carNum", &UserSelection::carNum)
      .field("showroom", &UserSelection::showroom)
      .field("car", &UserSelection::car)
      .field("showroomInfo", &UserSelection::showroomInfo)
      .field("carInfo", &UserSelection::carInfo)
      .field("carPrice", &UserSelection::carPrice)
      .field("carPriceText", &UserSelection::carPriceText)
      .field("jewelry", &UserSelection::jewelry)
      .field("necklace", &UserSelection::necklace)
      .field("bracelet", &UserSelection::bracelet)
      .field("jewelryItems", &UserSelection::jewelryItems)
      .field("jewelryText", &UserSelection::jewelryText)
      .field("jewelryItem", &UserSelection::jewelryItem)
      .field("necklaceImage", &UserSelection::necklaceImage)
      .field("braceletImage", &UserSelection::braceletImage)
      .field("grocery", &UserSelection::grocery)
      .field("groceryItems", &UserSelection::groceryItems)
      .field("groceryBuy", &UserSelection::groceryBuy)
      .field("groceryBill", &UserSelection::groceryBill)
      .field("tiger", &UserSelection::tiger)
      .field("tigerNum", &UserSelection::tigerNum)
      .field("tigerPrice", &UserSelection::tigerPrice)
      .field("tigerImage", &UserSelection::tigerImage)
      .field("tigerNext", &UserSelection::tigerNext)
      .field("tigerPrev", &UserSelection::tigerPrev)
      .field("tigerPriceText", &UserSelection::tigerPriceText)
      .field("tigers", &UserSelection::tigers)
      .field("land", &UserSelection::land)
      .field("landCamera", &UserSelection::landCamera)
      .field("landPrice", &UserSelection::landPrice)
      .field("landPriceText", &UserSelection::landPriceText)
      .field("landBought", &UserSelection::landBought)
      .op("ReportShow", &UserSelection::ReportShow)
      .op("ShowroomInfo", &UserSelection::ShowroomInfo)
      .op("CarInfo", &UserSelection::CarInfo)
      .op("JewelryShow", &UserSelection::JewelryShow)
      .op("GroceryShow", &UserSelection::GroceryShow)
      .op("TigerInfo", &UserSelection::TigerInfo)
      .op("LandShow", &UserSelection::LandShow)
      .op("ChangeDress", &UserSelection::ChangeDress)
      .op("NextReport", &UserSelection::NextReport)
      .op("SelectJewelry", &UserSelection::SelectJewelry)
      .op("TigerNext", &UserSelection::TigerNext)
      .op("TigerPrev", &UserSelection::TigerPrev)
      .op("Okay", &UserSelection::Okay)
      .op("Bought", &UserSelection::Bought);
}
HS_DEFINE_COMPONENT(UserSelection)

void UserSelection::OnStarted() {}
void UserSelection::OnDisabled() {}
void UserSelection::ReportShow() {}
void UserSelection::ShowroomInfo() {}
void UserSelection::CarInfo() {}
void UserSelection::JewelryShow() {}
void UserSelection::GroceryShow() {}
void UserSelection::TigerInfo() {}
void UserSelection::LandShow() {}
void UserSelection::ChangeDress(int) {}
void UserSelection::NextReport() {}
void UserSelection::SelectJewelry(int) {}
void UserSelection::TigerNext() {}
void UserSelection::TigerPrev() {}
void UserSelection::Okay() {}

void UserSelection::Bought() {
  car = tiger = land = grocery = false;
  object().setActive(false);
  if (nextCheckpoint) nextCheckpoint->setActive(true);
}

void UserSelected::Reflect(Reflector<UserSelected>& r) {
  r.field("tiger", &UserSelected::tiger)
      .field("tigerMeshRenderer", &UserSelected::tigerMeshRenderer)
      .field("tigerMaterial", &UserSelected::tigerMaterial);
}
HS_DEFINE_COMPONENT(UserSelected)

void UserSelected::OnStarted() {}

}  // namespace hs
