#pragma once

#include <glm/glm.hpp>

#include "platform/core/reflect.h"
#include "platform/physics/character_controller.h"

namespace hs {

// Walks the character with the joystick and lets it fall under gravity, through its character
// controller. The joystick acts only on the ground: in the air the character keeps the
// horizontal velocity it left the ground with.
class PlayerMove final : public Component {
  HS_COMPONENT(PlayerMove)
 public:
  float speed = 6.f;
  float jumpSpeed = 8.f;
  float gravity = 20.f;
  glm::vec3 moveDirection{0.f};
  Handle<CharacterController> controller;

  void OnStarted() override;
  void Update() override;
};

}  // namespace hs
