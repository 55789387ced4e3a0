/*
 * Turns a target point into stick or pedal axes by moving it into the walker's or car's own frame,
 * where x is sideways and z is ahead.
 */
#include "bot/steering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/vehicle/car_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"

namespace hs {

Stick stickToward(const Transform& walker, const glm::vec3& point) {
  glm::vec3 local = glm::inverse(walker.rotation()) * (point - walker.position());
  local.y = 0.f;
  const float length = glm::length(local);
  // Also keeps the division below away from a zero length.
  if (length < 0.05f) return {};
  local /= length;
  return {local.x, local.z};
}

Stick pedalsToward(const SceneObject& car, const glm::vec3& point) {
  const Transform& t = car.transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (point - t.position());
  const float angle = glm::degrees(std::atan2(local.x, local.z));
  const CarController* controller = car.getComponent<CarController>();
  const float speed = controller ? controller->forwardSpeed() : 0.f;
  // Aimed 40 degrees off, the car wants 3, so at speed 5 it brakes, 5 being above 4.5; at 4 it
  // coasts.
  const float wanted = std::abs(angle) > 35.f ? 3.f : 7.f;
  const float steer = std::clamp(angle / 25.f, -1.f, 1.f);
  return {steer, speed < wanted ? 1.f : speed > wanted + 1.5f ? -0.4f : 0.f};
}

Stick sideStep(bool right) {
  return {right ? 1.f : -1.f, 0.3f};
}

}  // namespace hs
