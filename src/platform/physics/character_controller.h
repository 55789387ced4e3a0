#pragma once

#include <glm/glm.hpp>

#include "platform/core/reflect.h"

namespace hs {

// The capsule a walking character moves with. Only its shape for now; moving comes with the
// physics world.
class CharacterController final : public Component {
  HS_COMPONENT(CharacterController)
 public:
  glm::vec3 center{0.f, 1.f, 0.f};
  float radius = 0.3f;
  float height = 1.8f;
  float stepOffset = 0.3f;
};

}  // namespace hs
