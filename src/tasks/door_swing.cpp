#include "tasks/door_swing.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"

namespace hs {

void DoorSwing::Reflect(Reflector<DoorSwing>& r) {
  r.field("openAngle", &DoorSwing::openAngle)
      .field("closeAngle", &DoorSwing::closeAngle)
      .field("swingTime", &DoorSwing::swingTime)
      .field("driver", &DoorSwing::driver);
}
HS_DEFINE_COMPONENT(DoorSwing)

void DoorSwing::OnCreated() {
  if (!driver) driver = getComponent<AnimationController>();
  rest_ = transform().localRotation();
}

// Once swinging one way the door keeps that way while its parameter holds, so a second
// parameter set from the far side never swings it back through the doorway.
float DoorSwing::target() const {
  const bool open = driver->GetBool("open");
  const bool close = driver->GetBool("close");
  if (swingingTo_ == openAngle && open) return openAngle;
  if (swingingTo_ == closeAngle && close) return closeAngle;
  if (open) return openAngle;
  if (close) return closeAngle;
  return 0.f;
}

void DoorSwing::Update() {
  swingingTo_ = target();
  if (angle_ == swingingTo_) return;
  const float step = 90.f / std::max(swingTime, 0.01f) * Engine::current().time().deltaTime();
  const float gap = swingingTo_ - angle_;
  angle_ = std::abs(gap) <= step ? swingingTo_ : angle_ + std::copysign(step, gap);
  transform().setLocalRotation(rest_ *
                               glm::angleAxis(glm::radians(angle_), glm::vec3(0.f, 1.f, 0.f)));
}

}  // namespace hs
