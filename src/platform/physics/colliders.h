#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/physics/physics_world.h"

namespace hs {

class RigidBody;
namespace physics_detail {
struct Proxy;
}

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh, Character };

// The numbers a collider's shape is built from. The world compares them (every step for moving
// colliders, every few steps for static geometry) and rebuilds a collider whose numbers changed,
// so game code and the driver may edit the fields freely.
struct ColliderShape {
  ColliderKind kind = ColliderKind::Box;
  bool isTrigger = false;
  glm::vec3 center{0.f};
  // box: size; sphere: radius; capsule: radius, height, direction; character: radius, height;
  // mesh: vertex and index counts
  glm::vec3 dims{0.f};
  bool operator==(const ColliderShape&) const = default;
};

// The base of every collision shape. It takes part in the physics world while it is enabled and
// its object is active; disabling or deactivating it takes it out without any exit event.
class Collider : public Component {
 public:
  glm::vec3 center{0.f};  // in the object's local space
  bool isTrigger = false;

  // The rigid body this collider moves with: on its object or the nearest ancestor.
  RigidBody* attachedRigidBody() const;
  virtual ColliderShape shape() const = 0;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  physics_detail::Proxy* proxy_ = nullptr;
  uint32_t registration_ = 0;  // counts the times it joined a world, so old events can be told
};

class BoxCollider final : public Collider {
  HS_COMPONENT(BoxCollider)
 public:
  glm::vec3 size{1.f};
  ColliderShape shape() const override { return {ColliderKind::Box, isTrigger, center, size}; }
};

class SphereCollider final : public Collider {
  HS_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  ColliderShape shape() const override {
    return {ColliderKind::Sphere, isTrigger, center, {radius, 0.f, 0.f}};
  }
};

class CapsuleCollider final : public Collider {
  HS_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // the long axis: 0 x, 1 y, 2 z
  ColliderShape shape() const override {
    return {
        ColliderKind::Capsule, isTrigger, center, {radius, height, static_cast<float>(direction)}};
  }
};

// Static level geometry from triangles (three indices each). Read when the collider is enabled.
class MeshCollider final : public Collider {
  HS_COMPONENT(MeshCollider)
 public:
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  ColliderShape shape() const override {
    return {ColliderKind::Mesh,
            isTrigger,
            center,
            {static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), 0.f}};
  }
};

}  // namespace hs
