/*
 * Rebuilds the velocity from the axes on each grounded frame, takes gravity off it, and moves the
 * controller by velocity times frame time. Because moveDirection persists between frames, a fall
 * gathers speed until the next landing resets it.
 */
#include "actors/player_move.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace hs {

void PlayerMove::Reflect(Reflector<PlayerMove>& r) {
  r.field("speed", &PlayerMove::speed)
      .field("jumpSpeed", &PlayerMove::jumpSpeed)
      .field("gravity", &PlayerMove::gravity)
      .field("moveDirection", &PlayerMove::moveDirection)
      .field("controller", &PlayerMove::controller);
}
HS_DEFINE_COMPONENT(PlayerMove)

void PlayerMove::OnStarted() {
  controller = getComponent<CharacterController>();
}

void PlayerMove::Update() {
  CharacterController& body = *controller;
  // A switched-off controller (a seated or scripted character) neither walks nor falls.
  if (!body.isActiveAndEnabled()) return;
  Engine& engine = Engine::current();
  const Input& input = engine.input();
  if (body.isGrounded()) {
    const glm::vec3 local{input.axis("Horizontal"), 0.f, input.axis("Vertical")};
    moveDirection = transform().rotation() * local * speed;
    if (input.button("Jump")) moveDirection.y = jumpSpeed;
  }
  const float dt = engine.time().deltaTime();
  // With gravity 20 and a 0.02 s frame, a jump of 8 becomes 7.6 and lifts the character 0.152 in
  // its first frame.
  moveDirection.y -= gravity * dt;
  body.Move(moveDirection * dt);
}

}  // namespace hs
