/*
 * Passes the entry of a character tagged Player or OtherPlayers on to the door's openWith with
 * this trigger's own swing side; entries with other tags do nothing.
 */
#include "tasks/door_action.h"

#include "platform/physics/colliders.h"
#include "tasks/door_manager.h"

namespace hs {

void DoorAction::Reflect(Reflector<DoorAction>& r) {
  r.field("doorBase", &DoorAction::doorBase).field("open", &DoorAction::open);
}
HS_DEFINE_COMPONENT(DoorAction)

void DoorAction::OnTriggerEnter(Collider& other) {
  const SceneObject& arriving = other.object();
  if (arriving.compareTag("Player") || arriving.compareTag("OtherPlayers")) DoorOpen();
}

void DoorAction::DoorOpen() {
  doorBase->openWith(open);
}

}  // namespace hs
