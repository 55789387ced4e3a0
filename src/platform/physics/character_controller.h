#pragma once

#include <glm/glm.hpp>

#include "platform/physics/colliders.h"

namespace hs {

enum CollisionFlags : int {
  CollidedNone = 0,
  CollidedSides = 1,
  CollidedAbove = 2,
  CollidedBelow = 4,
};

// The upright capsule a walking character moves with: Move slides it along what it touches,
// climbs steps up to stepOffset and keeps it on the ground. It enters trigger volumes like a
// kinematic body. A disabled controller does not move at all.
class CharacterController final : public Collider {
  HS_COMPONENT(CharacterController)
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  float stepOffset = 0.3f;
  float slopeLimit = 45.f;  // degrees; steeper ground acts as a wall
  float skinWidth = 0.08f;  // ground this close below keeps a grounded character grounded

  // Collide-and-slide by `motion` (world space); returns the CollisionFlags of this move.
  int Move(const glm::vec3& motion);
  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }
  // Of the last Move: the distance actually moved over the frame time.
  glm::vec3 velocity() const { return velocity_; }

  ColliderShape shape() const override {
    return {ColliderKind::Character, false, center, {radius, height, 0.f}};
  }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  bool grounded_ = false;
  int flags_ = CollidedNone;
  glm::vec3 velocity_{0.f};
};

}  // namespace hs
