#include "platform/input/walk_input.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace hs {

void WalkInput::Reflect(Reflector<WalkInput>& r) {
  r.field("sprint", &WalkInput::sprint)
      .field("turnSpeed", &WalkInput::turnSpeed)
      .field("turnAxis", &WalkInput::turnAxis)
      .field("sprintButton", &WalkInput::sprintButton);
}
HS_DEFINE_COMPONENT(WalkInput)

void WalkInput::Update() {
  Engine& engine = Engine::current();
  const Input& input = engine.input();
  // The shift keys arrive as the sprint button, and only while the on-screen controls are shown.
  sprint = input.button(sprintButton);
  const float turn = input.axis(turnAxis) * turnSpeed * engine.time().deltaTime();
  if (turn != 0.f) transform().rotateInParent({0.f, 1.f, 0.f}, glm::radians(turn));
}

// A character handed to a script stops sprinting.
void WalkInput::OnDisabled() {
  sprint = false;
}

}  // namespace hs
