#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The closing camera shot of a finished or failed level: looks at a target and drifts or
// circles. Enabled only by the end sequences.
class WinCamera final : public Component {
  HS_COMPONENT(WinCamera)
 public:
  Handle<SceneObject> Target;
  bool back = false;
  bool forwad = false;
  bool rotate = false;
  bool left = false;
  bool right = false;

  // Takes the movement from the current level's flags; one at most.
  void CameraDirection();

  void Update() override;

 private:
  static constexpr float kClosestForwardDrift = 1.5f;  // metres from the target
  bool reportedNoTarget_ = false;
};

}  // namespace hs
