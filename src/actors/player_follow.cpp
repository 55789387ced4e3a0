/*
 * Points the NavMeshTest of an entering OtherPlayers object at this object, so that it plans again
 * whenever this object moves. Other tags leave the zone armed, and an arrival without a
 * NavMeshTest throws before the box is switched off.
 */
#include "actors/player_follow.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/nav_mesh_test.h"
#include "platform/physics/colliders.h"

namespace hs {

void PlayerFollow::Reflect(Reflector<PlayerFollow>&) {}
HS_DEFINE_COMPONENT(PlayerFollow)

void PlayerFollow::OnTriggerEnter(Collider& other) {
  SceneObject& arriving = other.object();
  if (!arriving.compareTag("OtherPlayers")) return;
  NavMeshTest* walker = arriving.getComponent<NavMeshTest>();
  if (!walker)
    throw std::runtime_error(
        fmt::format("'{}' has no NavMeshTest to follow with", arriving.path()));
  // It fires once.
  if (BoxCollider* box = getComponent<BoxCollider>()) box->setEnabled(false);
  walker->Destination = &object();
  walker->KeepGoing = true;
}

}  // namespace hs
