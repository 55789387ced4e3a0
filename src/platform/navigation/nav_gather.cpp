// Which scene objects the navigation mesh is built from.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navmesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

namespace hs {
namespace {

// Bodies, characters and agents move; only what stays put is walked on or around. These types
// are final, so their descriptors say what a cast would, at a fraction of the cost on a scene of
// thousands of components.
bool moves(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->getComponent(RigidBody::Type()) || o->getComponent(CharacterController::Type()) ||
        o->getComponent(NavAgent::Type()))
      return true;
  return false;
}

bool shapeCollider(const TypeDescriptor& type) {
  return &type == &BoxCollider::Type() || &type == &MeshCollider::Type() ||
         &type == &SphereCollider::Type() || &type == &CapsuleCollider::Type();
}

}  // namespace

NavGeometry NavMesh::gatherStaticGeometry(Scene& scene) {
  NavGeometry geometry;
  for (const auto& owned : scene.objects()) {
    // Inactive objects count: the mesh is the level's layout, and parts of it (the house, a
    // level zone) are switched on only once play begins.
    SceneObject& object = *owned;
    bool checked = false, moving = false;
    for (const auto& c : object.components()) {
      if (!shapeCollider(c->type())) continue;
      auto* collider = static_cast<Collider*>(c.get());
      if (collider->isTrigger || !collider->enabled()) continue;
      if (!checked) {
        moving = moves(object);
        checked = true;
      }
      if (moving) break;
      const glm::mat4& world = object.transform().worldMatrix();
      const TypeDescriptor& type = c->type();
      if (&type == &BoxCollider::Type()) {
        const auto* box = static_cast<const BoxCollider*>(collider);
        geometry.addBox(world, box->center, box->size);
      } else if (&type == &MeshCollider::Type()) {
        const auto* mesh = static_cast<const MeshCollider*>(collider);
        geometry.addMesh(world, mesh->vertices, mesh->triangles);
      } else if (&type == &SphereCollider::Type()) {
        const auto* sphere = static_cast<const SphereCollider*>(collider);
        geometry.addBox(world, sphere->center, glm::vec3(2.f * sphere->radius));
      } else {
        const auto* capsule = static_cast<const CapsuleCollider*>(collider);
        glm::vec3 size(2.f * capsule->radius);
        const int axis =
            capsule->direction >= 0 && capsule->direction <= 2 ? capsule->direction : 1;
        size[axis] = std::max(capsule->height, 2.f * capsule->radius);
        geometry.addBox(world, capsule->center, size);
      }
    }
  }
  return geometry;
}

}  // namespace hs
