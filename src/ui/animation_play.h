#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Stand-in until the small animation helpers land: level scripting only enables it.
class AnimationPlay final : public Component {
  HS_COMPONENT(AnimationPlay)
};

}  // namespace hs
