#pragma once

#include <vector>

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"

namespace hs {

// A waypoint: the player passing it switches two lists and lights up the next waypoint.
class Checkpoint final : public Component {
  HS_COMPONENT(Checkpoint)
 public:
  Handle<SceneObject> nextCheckpoint;
  bool NoPoint = false;
  std::vector<Handle<SceneObject>> EnableObjects;
  std::vector<Handle<SceneObject>> DisableObject;

  void Enable();
  void Disable();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  HeldEnter held_;
};

}  // namespace hs
