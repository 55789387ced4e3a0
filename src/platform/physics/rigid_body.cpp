/*
 * Ties a rigid body component to the physics world: enabling joins the current engine's world if
 * it has one, disabling leaves whichever world was joined. Velocity goes through PhysicsWorld,
 * which picks the simulated body or the stored value.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace hs {

void RigidBody::Reflect(Reflector<RigidBody>& r) {
  r.field("isKinematic", &RigidBody::isKinematic)
      .field("useGravity", &RigidBody::useGravity)
      .field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("constraints", &RigidBody::constraints);
}
HS_DEFINE_COMPONENT(RigidBody)

glm::vec3 RigidBody::velocity() const {
  return PhysicsWorld::velocityOf(*this);
}

void RigidBody::setVelocity(const glm::vec3& velocity) {
  // Stored before the call, because applyVelocity reads velocity_ and not an argument.
  velocity_ = velocity;
  PhysicsWorld::applyVelocity(*this);
}

void RigidBody::OnEnabled() {
  if (PhysicsWorld* world = PhysicsWorld::of(Engine::current())) world->add(*this);
}

void RigidBody::OnDisabled() {
  PhysicsWorld::remove(*this);
}

}  // namespace hs
