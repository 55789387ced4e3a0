#pragma once

#include <glm/glm.hpp>

namespace hs {

class Transform;
class SceneObject;

// The stick, as the axes "Horizontal" and "Vertical".
struct Stick {
  float horizontal = 0.f;
  float vertical = 0.f;
};

// The full push that walks `walker` straight at `point`. The character reads the stick in its
// own frame (the camera rides behind it): "Vertical" along its facing, "Horizontal" sideways,
// and the sideways push also turns it that way. So pushing towards the point in that frame both
// walks there and turns the character to face it. Zero when the point is (nearly) underfoot.
Stick stickToward(const Transform& walker, const glm::vec3& point);

// The axes that drive `car` towards `point`: "Horizontal" steers at it, "Vertical" keeps a
// town speed, slower while the point lies well off the nose, and brakes nearly standing.
Stick pedalsToward(const SceneObject& car, const glm::vec3& point);

// The push that steps sideways, to the walker's right (`right`) or left.
Stick sideStep(bool right);

}  // namespace hs
