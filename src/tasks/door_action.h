#pragma once

#include "platform/core/reflect.h"

namespace hs {

class DoorManager;

// An approach trigger of a door: the player or another family member walking in opens the
// door, swinging it one way (`open`) or the other.
class DoorAction final : public Component {
  HS_COMPONENT(DoorAction)
 public:
  Handle<DoorManager> doorBase;
  bool open = false;

  void OnTriggerEnter(Collider& other) override;

 private:
  void DoorOpen();
};

}  // namespace hs
