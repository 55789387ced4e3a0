#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/core/reflect.h"

namespace hs {

class AnimationController;

// The swing of a hinged door: on the hinge, beside the door's animation controller, it turns
// the hinge about its upright axis to `openAngle` while "open" is set, to `closeAngle` while
// "close" is set (the door swings away from whoever opened it), and back to its scene rotation
// when both are clear. The leaf and its collider are children and turn with it.
class DoorSwing final : public Component {
  HS_COMPONENT(DoorSwing)
 public:
  float openAngle = 90.f;    // degrees
  float closeAngle = -90.f;  // degrees
  float swingTime = 0.5f;    // seconds for a quarter turn
  // The controller it follows; empty: the one beside it. The second leaf of a double door
  // follows the first, which its doorway drives.
  Handle<AnimationController> driver;

  // The angle the hinge stands at now, in degrees from its scene rotation.
  float angle() const { return angle_; }

  void OnCreated() override;
  void Update() override;

 private:
  float target() const;

  glm::quat rest_{1.f, 0.f, 0.f, 0.f};
  float angle_ = 0.f;
  float swingingTo_ = 0.f;
};

}  // namespace hs
