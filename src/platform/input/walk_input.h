#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace hs {

// Walking input of a character: turns it with the joystick's sideways push, so that pushing
// straight ahead walks along its facing, and raises `sprint` while the sprint button is held
// (a shift key on desktop, through the on-screen controls).
class WalkInput final : public Component {
  HS_COMPONENT(WalkInput)
 public:
  bool sprint = false;
  float turnSpeed = 120.f;  // degrees per second at full sideways push
  std::string turnAxis = "Horizontal";
  std::string sprintButton = "Sprint";

  void Update() override;
  void OnDisabled() override;
};

}  // namespace hs
