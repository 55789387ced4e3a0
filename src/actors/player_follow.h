#pragma once

#include "platform/core/reflect.h"

namespace hs {

// A trigger zone, normally carried by the player: the first other family member to reach it
// follows it from then on.
class PlayerFollow final : public Component {
  HS_COMPONENT(PlayerFollow)
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace hs
