#pragma once

#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/reflect.h"
#include "platform/physics/character_controller.h"

namespace hs {

// Per character: how the orbit camera follows it and where the closing shot looks.
class PlayerManager final : public Component {
  HS_COMPONENT(PlayerManager)
 public:
  Handle<Camera> mainCamera;
  float height = 1.5f;
  float distance = 4.f;
  Handle<SceneObject> target;
  Handle<SceneObject> lookAt;
  Handle<SceneObject> mom;
  std::vector<int> texture_Num;
  Handle<CharacterController> main;
};

}  // namespace hs
