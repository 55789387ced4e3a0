#include "bot/steering.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"

namespace hs {

Stick stickToward(const Transform& walker, const glm::vec3& point) {
  glm::vec3 local = glm::inverse(walker.rotation()) * (point - walker.position());
  local.y = 0.f;
  const float length = glm::length(local);
  if (length < 0.05f) return {};
  local /= length;
  return {local.x, local.z};
}

Stick sideStep(bool right) {
  return {right ? 1.f : -1.f, 0.3f};
}

}  // namespace hs
