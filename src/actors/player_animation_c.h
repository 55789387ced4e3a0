#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Drives the character's walk, sprint and idle animations from the joystick.
class PlayerAnimationC final : public Component {
  HS_COMPONENT(PlayerAnimationC)
};

}  // namespace hs
