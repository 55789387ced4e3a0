#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class AnimationController;
class BoxCollider;

// The doorway of a door: its trigger volume knows who is passing through. The door is opened
// by its approach triggers (`DoorAction`) and closes 1 s after each character leaves the
// doorway.
class DoorManager final : public Component {
  HS_COMPONENT(DoorManager)
 public:
  Handle<AnimationController> doorInner;
  Handle<BoxCollider> doorCollider;
  Handle<SceneObject> OpenDoor;
  Handle<SceneObject> CloseDoor;
  std::vector<Handle<SceneObject>> OnObject;
  std::vector<Handle<SceneObject>> OffObject;
  bool shift = false;
  Handle<SceneObject> shiftPosition;
  Handle<SceneObject> shiftItem;

  // Opens the door, with "open" or, for the other side's trigger, "close".
  void openWith(bool open);

  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Enables();
  void Disables();
  void OnDoorClose();
};

}  // namespace hs
