/*
 * Turns the player's entry into a single step along a chain of waypoints. An entry passes through
 * held_, which may put it off until a later stay report; then the lists switch, this object is
 * destroyed and the next waypoint goes active.
 */
#include "game/level_scripting/checkpoint.h"

#include "game/level_scripting/switch_objects.h"
#include "platform/core/engine.h"
#include "platform/physics/colliders.h"

namespace hs {

void Checkpoint::Reflect(Reflector<Checkpoint>& r) {
  r.field("nextCheckpoint", &Checkpoint::nextCheckpoint)
      .field("NoPoint", &Checkpoint::NoPoint)
      .field("EnableObjects", &Checkpoint::EnableObjects)
      .field("DisableObject", &Checkpoint::DisableObject)
      .op("Enable", &Checkpoint::Enable)
      .op("Disable", &Checkpoint::Disable);
}
HS_DEFINE_COMPONENT(Checkpoint)

void Checkpoint::Enable() {
  switchObjects(*this, "EnableObjects", EnableObjects, true);
}
void Checkpoint::Disable() {
  switchObjects(*this, "DisableObject", DisableObject, false);
}

void Checkpoint::OnTriggerEnter(Collider& other) {
  // Destruction is only requested below, so a further report could still arrive; this check stops
  // the step running twice.
  if (object().destroyRequested() || !other.object().compareTag("Player")) return;
  if (!held_.admit(other)) return;
  Enable();
  Disable();
  Engine::current().destroy(object());
  // NoPoint marks the end of a chain, where nextCheckpoint is not used.
  if (!NoPoint) nextCheckpoint->setActive(true);
}

void Checkpoint::OnTriggerStay(Collider& other) {
  if (held_.release(other)) OnTriggerEnter(other);
}

void Checkpoint::OnTriggerExit(Collider& other) {
  held_.exited(other);
}

}  // namespace hs
