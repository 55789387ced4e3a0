#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The end of a computer-driven car's route: the car stops here and, for a follow task, the
// player who kept up wins the level. It acts once, when `car` arrives (any collider when no
// car is named).
class CarAI final : public Component {
  HS_COMPONENT(CarAI)
 public:
  Handle<SceneObject> car;
  bool follow = false;
  Handle<SceneObject> followCheck;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace hs
