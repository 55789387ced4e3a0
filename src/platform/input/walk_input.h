#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Walking input of a character: the joystick's direction and whether it sprints.
class WalkInput final : public Component {
  HS_COMPONENT(WalkInput)
 public:
  bool sprint = false;
};

}  // namespace hs
