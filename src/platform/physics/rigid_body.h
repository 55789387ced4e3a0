#pragma once

#include "platform/core/reflect.h"

namespace hs {

// A body moved by the physics world; a kinematic one is moved only by code.
class RigidBody final : public Component {
  HS_COMPONENT(RigidBody)
 public:
  bool isKinematic = false;
  float drag = 0.f;
};

}  // namespace hs
