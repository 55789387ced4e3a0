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

// Bodies, characters and agents move; only what stays put is walked on or around.
bool moves(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->getComponent<RigidBody>() || o->getComponent<CharacterController>() ||
        o->getComponent<NavAgent>())
      return true;
  return false;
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
      auto* collider = dynamic_cast<Collider*>(c.get());
      if (!collider || collider->isTrigger || !collider->enabled()) continue;
      if (!checked) {
        moving = moves(object);
        checked = true;
      }
      if (moving) break;
      const glm::mat4& world = object.transform().worldMatrix();
      if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
        geometry.addBox(world, box->center, box->size);
      } else if (auto* mesh = dynamic_cast<MeshCollider*>(collider)) {
        geometry.addMesh(world, mesh->vertices, mesh->triangles);
      } else if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
        geometry.addBox(world, sphere->center, glm::vec3(2.f * sphere->radius));
      } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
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
