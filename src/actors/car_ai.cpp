#include "actors/car_ai.h"

#include <fmt/format.h>

#include "actors/car_follow.h"
#include "platform/core/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_ai_control.h"

namespace hs {

void CarAI::Reflect(Reflector<CarAI>& r) {
  r.field("car", &CarAI::car)
      .field("follow", &CarAI::follow)
      .field("followCheck", &CarAI::followCheck);
}
HS_DEFINE_COMPONENT(CarAI)

namespace {

bool partOf(const SceneObject& object, const SceneObject& car) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &car) return true;
  return false;
}

}  // namespace

void CarAI::OnTriggerEnter(Collider& other) {
  // The end of this car's route: a player's car that got here first is not the car arriving.
  if (car && !partOf(other.object(), *car)) return;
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
  // Fires once: the zone stays, its work is done.
  object().removeComponent(*this);
}

}  // namespace hs
