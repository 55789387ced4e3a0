#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// On the main camera: slides it from a start placement to an end placement over 5 s, once per
// level (used by the make-up mini-game).
class PlayerCameraMove final : public Component {
  HS_COMPONENT(PlayerCameraMove)
 public:
  struct Camera {
    Handle<SceneObject> startPosition;
    Handle<SceneObject> endPosition;
    bool move = false;
    HS_RECORD(Camera)
  };
  std::vector<Camera> levelCamera;
  float lerpRate = 0.f;

  void Update() override;
};

}  // namespace hs
