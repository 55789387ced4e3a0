#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The choice and shop panel, as far as buying needs it: which offer is open, the prices and
// item numbers, and Bought(), which closes the panel and lets the level go on.
class UserSelection final : public Component {
  HS_COMPONENT(UserSelection)
 public:
  bool car = false;
  bool tiger = false;
  bool land = false;
  bool grocery = false;
  int carPrice = 0;
  int tigerPrice = 0;
  int landPrice = 0;
  int groceryBill = 0;
  int carNum = 0;
  int tigerNum = 0;
  // Activated when an item is bought (the level's next step).
  Handle<SceneObject> afterBought;

  void Bought();
};

}  // namespace hs
