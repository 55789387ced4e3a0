#pragma once

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/reflect.h"
#include "platform/material/material.h"
#include "platform/physics/character_controller.h"

namespace hs {

// Per character: how the orbit camera follows it and where the closing shot looks, its dress
// textures, and the wider capsule the mother uses while she pushes a cart.
class PlayerManager final : public Component {
  HS_COMPONENT(PlayerManager)
 public:
  Handle<Camera> mainCamera;
  float height = 1.5f;
  float distance = 4.f;
  Handle<SceneObject> target;
  Handle<SceneObject> lookAt;
  Handle<SceneObject> mom;
  Handle<Material> playerMaterial;
  std::vector<std::string> playerTexture;
  std::vector<int> texture_Num;
  Handle<CharacterController> main;

  void DressChange();
  void cameraSetting();
  void ColliderValueChange();
  void ColliderOriginalValue();

  void OnStarted() override;
};

}  // namespace hs
