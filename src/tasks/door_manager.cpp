/*
 * Drives a door through two animator bools and keeps its collider and surrounding objects in step
 * with them. openWith hides OpenDoor and CloseDoor and sets one bool; a tagged character leaving
 * the volume schedules OnDoorClose, which reverts that one second later.
 */
#include "tasks/door_manager.h"

#include "platform/animation/animation_controller.h"
#include "platform/physics/colliders.h"

namespace hs {

void DoorManager::Reflect(Reflector<DoorManager>& r) {
  r.field("doorInner", &DoorManager::doorInner)
      .field("doorCollider", &DoorManager::doorCollider)
      .field("OpenDoor", &DoorManager::OpenDoor)
      .field("CloseDoor", &DoorManager::CloseDoor)
      .field("OnObject", &DoorManager::OnObject)
      .field("OffObject", &DoorManager::OffObject)
      .field("shift", &DoorManager::shift)
      .field("shiftPosition", &DoorManager::shiftPosition)
      .field("shiftItem", &DoorManager::shiftItem)
      .op("OnDoorClose", &DoorManager::OnDoorClose);
}
HS_DEFINE_COMPONENT(DoorManager)

void DoorManager::openWith(bool open) {
  OpenDoor->setActive(false);
  CloseDoor->setActive(false);
  doorCollider->setEnabled(true);
  // The opposite bool is left as it was, so both can be set until OnDoorClose clears them.
  doorInner->SetBool(open ? "open" : "close", true);
  // OnDoorClose does not undo this move; the item stays at the marker's pose.
  if (shift) shiftItem->transform().copyPose(shiftPosition->transform());
}

void DoorManager::Enables() {
  for (const auto& item : OnObject) item->setActive(true);
}

void DoorManager::Disables() {
  for (const auto& item : OffObject) item->setActive(false);
}

void DoorManager::OnTriggerStay(Collider& other) {
  if (other.object().compareTag("Player")) {
    Enables();
    Disables();
  } else if (other.object().compareTag("OtherPlayers")) {
    // Other characters switch OnObject on but leave OffObject alone; hiding those takes the
    // player.
    Enables();
  }
}

// Every leaving schedules its own closing, and none is cancelled: a door held open by a second
// character still closes 1 s after the first one left.
void DoorManager::OnTriggerExit(Collider& other) {
  if (other.object().compareTag("Player")) {
    invoke("OnDoorClose", 1.f);
  } else if (other.object().compareTag("OtherPlayers")) {
    invoke("OnDoorClose", 1.f);
    Enables();
  }
}

void DoorManager::OnDoorClose() {
  OpenDoor->setActive(true);
  CloseDoor->setActive(true);
  doorCollider->setEnabled(false);
  // Both are cleared because the closing does not record which way the door was opened.
  doorInner->SetBool("open", false);
  doorInner->SetBool("close", false);
}

}  // namespace hs
