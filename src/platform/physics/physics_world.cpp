// The public face of the collision world; the work is done by the parts named in physics_impl.h.
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/physics_impl.h"

namespace hs {

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defaulted here and not in the header, because destroying the unique_ptr needs the full
// definition of Impl.
PhysicsWorld::~PhysicsWorld() = default;

// Callers have to handle null: RigidBody::OnEnabled takes it to mean there is no world to join.
PhysicsWorld* PhysicsWorld::of(Engine& engine) {
  return engine.service<PhysicsWorld>();
}

// Both systems hold a reference to the world, so it has to live as long as they can run. Stepping
// and event delivery are separate phases because deliverTriggerEvents works on the pairs the step
// has just found.
PhysicsWorld& PhysicsWorld::install(Engine& engine) {
  PhysicsWorld& world = engine.provide(std::make_unique<PhysicsWorld>(engine));
  // The step length is read on each run, so a change to the fixed time step is picked up.
  engine.addSystem(FramePhase::Physics,
                   [&world, &engine] { world.step(engine.time().fixedDeltaTime()); });
  engine.addSystem(FramePhase::AfterPhysics, [&world] { world.deliverTriggerEvents(); });
  return world;
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                                       float maxDistance, bool hitTriggers) const {
  // The other filter fields keep their defaults: static and moving colliders are both seen and no
  // object is ignored.
  return raycast(origin, direction, maxDistance, QueryFilter{.triggers = hitTriggers});
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                                       float maxDistance,
                                                       const QueryFilter& filter) const {
  return impl_->raycast(origin, direction, maxDistance, filter);
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius,
                                                          glm::vec3 direction, float maxDistance,
                                                          const QueryFilter& filter) const {
  return impl_->sphereCast(origin, radius, direction, maxDistance, filter);
}

glm::vec3 PhysicsWorld::gravity() const {
  return toGlm(impl_->world.getGravity());
}
void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  impl_->world.setGravity(toBt(gravity));
}

void PhysicsWorld::step(float seconds) {
  impl_->step(seconds);
}
void PhysicsWorld::deliverTriggerEvents() {
  impl_->deliver();
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->proxies.size();
}
size_t PhysicsWorld::triggerPairCount() const {
  return impl_->pairs.size();
}

void PhysicsWorld::add(Collider& collider) {
  impl_->add(collider);
}
// Static, and routed through the proxy, so it needs no engine. A collider without a proxy is in no
// world and nothing happens.
void PhysicsWorld::remove(Collider& collider) {
  if (collider.proxy_) collider.proxy_->world->remove(collider);
}
void PhysicsWorld::add(RigidBody& body) {
  impl_->add(body);
}
void PhysicsWorld::remove(RigidBody& body) {
  if (body.record_) body.record_->world->remove(body);
}
void PhysicsWorld::add(CarController& car) {
  impl_->add(car);
}
void PhysicsWorld::remove(CarController& car) {
  if (car.record_) car.record_->world->remove(car);
}
// The null test comes first, so a controller in no world gives false without moving.
bool PhysicsWorld::move(CharacterController& controller, const glm::vec3& motion) {
  return controller.proxy_ && controller.proxy_->world->move(controller, motion);
}

// Once a Bullet body exists its simulated velocity is the true one, and velocity_ may be out of
// date. Before that, the last value set is returned.
glm::vec3 PhysicsWorld::velocityOf(const RigidBody& body) {
  if (body.record_ && body.record_->body) return toGlm(body.record_->body->getLinearVelocity());
  return body.velocity_;
}

// Without a Bullet body this does nothing, and the value waits in velocity_, where setVelocity has
// already stored it.
void PhysicsWorld::applyVelocity(RigidBody& body) {
  if (!body.record_ || !body.record_->body) return;
  body.record_->body->setLinearVelocity(toBt(body.velocity_));
  // A sleeping body is not moved by the solver, so without waking it the new velocity would have
  // no effect.
  body.record_->body->activate(true);
}

}  // namespace hs
