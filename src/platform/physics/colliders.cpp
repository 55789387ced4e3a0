/*
 * Ties colliders to the physics world: enabling one registers it with the current engine's world,
 * disabling takes it out. The Reflect functions bind field names to the members that shape()
 * reads, which is how an edited value reaches the world's comparison.
 */
#include "platform/physics/colliders.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace hs {

RigidBody* Collider::attachedRigidBody() const {
  // The search starts at the collider's own object, so a body there wins over one on a parent.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (RigidBody* body = o->getComponent<RigidBody>()) return body;
  return nullptr;
}

void Collider::OnEnabled() {
  // Without a world the collider stays unregistered and its proxy_ null.
  if (PhysicsWorld* world = PhysicsWorld::of(Engine::current())) world->add(*this);
}

void Collider::OnDisabled() {
  PhysicsWorld::remove(*this);
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
  r.field<bool>("isTrigger", &BoxCollider::isTrigger)
      .field<glm::vec3>("center", &BoxCollider::center)
      .field("size", &BoxCollider::size);
}
HS_DEFINE_COMPONENT(BoxCollider)

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
  r.field<bool>("isTrigger", &SphereCollider::isTrigger)
      .field<glm::vec3>("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius);
}
HS_DEFINE_COMPONENT(SphereCollider)

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
  r.field<bool>("isTrigger", &CapsuleCollider::isTrigger)
      .field<glm::vec3>("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}
HS_DEFINE_COMPONENT(CapsuleCollider)

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
  // shape() carries only the vertex and index counts, so moving a vertex in place leaves those
  // numbers equal.
  r.field<bool>("isTrigger", &MeshCollider::isTrigger)
      .field<glm::vec3>("center", &MeshCollider::center)
      .field("vertices", &MeshCollider::vertices)
      .field("triangles", &MeshCollider::triangles);
}
HS_DEFINE_COMPONENT(MeshCollider)

}  // namespace hs
