/*
 * Moves a character by handing the motion to the physics world, with a plain translation as
 * fallback when the world does not take it. Both paths refresh velocity, grounded state and flags;
 * a disabled controller returns early and leaves the old ones standing.
 */
#include "platform/physics/character_controller.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace hs {

void CharacterController::Reflect(Reflector<CharacterController>& r) {
  // isTrigger is left out because shape() passes false for a character whatever that field holds.
  r.field<glm::vec3>("center", &CharacterController::center)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("skinWidth", &CharacterController::skinWidth);
}
HS_DEFINE_COMPONENT(CharacterController)

int CharacterController::Move(const glm::vec3& motion) {
  if (!isActiveAndEnabled()) return CollidedNone;
  if (PhysicsWorld::move(*this, motion)) return flags_;
  // No world to collide with: the motion is taken as it is.
  const glm::vec3 start = transform().position();
  transform().setPosition(start + motion);
  const float dt = Engine::current().time().deltaTime();
  velocity_ = dt > 0.f ? motion / dt : glm::vec3(0.f);
  grounded_ = false;
  flags_ = CollidedNone;
  return flags_;
}

}  // namespace hs
