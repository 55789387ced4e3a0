#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Walks the character with the joystick and lets it fall under gravity.
class PlayerMove final : public Component {
  HS_COMPONENT(PlayerMove)
};

}  // namespace hs
