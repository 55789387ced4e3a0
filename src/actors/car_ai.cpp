#include "actors/car_ai.h"

#include <fmt/format.h>

#include "actors/car_follow.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_ai_control.h"

namespace hs {

void CarAI::Reflect(Reflector<CarAI>& r) {
  r.field("car", &CarAI::car)
      .field("follow", &CarAI::follow)
      .field("followCheck", &CarAI::followCheck);
}
HS_DEFINE_COMPONENT(CarAI)

void CarAI::OnTriggerEnter(Collider&) {
  if (done_) return;
  done_ = true;
  if (car) {
    if (auto* driver = car->getComponent<CarAIControl>()) driver->setEnabled(false);
    if (auto* body = car->getComponent<RigidBody>()) body->drag = 5.f;
  }
  if (follow) {
    CarFollow* task = followCheck->getComponent<CarFollow>();
    if (!task)
      Log::error(fmt::format("CarAI on '{}': followCheck '{}' has no CarFollow", object().path(),
                             followCheck->path()));
    else if (!task->fail && task->isActiveAndEnabled())
      task->SuccessTask();
  }
  setEnabled(false);
}

}  // namespace hs
