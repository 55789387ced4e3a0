#pragma once

#include <glm/glm.hpp>

#include "platform/core/reflect.h"
#include "platform/physics/physics_world.h"

namespace hs {

namespace physics_detail {
struct BodyRecord;
}

// Bits of RigidBody::constraints.
enum RigidBodyConstraints : int {
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
};

// Makes the colliders of its object (and of its children) move with it. A kinematic body follows
// its transform, moved by game code; a dynamic one is simulated from the solid colliders on its
// own object (a body without any stays where it is) and writes its pose back to the transform.
// The fields may change at any time; the world applies them at its next step.
class RigidBody final : public Component {
  HS_COMPONENT(RigidBody)
 public:
  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1.f;
  float drag = 0.f;
  int constraints = 0;  // RigidBodyConstraints bits

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  physics_detail::BodyRecord* record_ = nullptr;
  glm::vec3 velocity_{0.f};
};

}  // namespace hs
