#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Marks a scene object as a camera; the renderer draws from the first active one.
class Camera final : public Component {
  HS_COMPONENT(Camera)
 public:
  float fieldOfView = 60.f;
};

// A third-person camera that follows a target from behind at a height and a distance.
class OrbitCamera final : public Component {
  HS_COMPONENT(OrbitCamera)
 public:
  Handle<SceneObject> target;
  float targetHeight = 1.5f;
  float distance = 4.f;
};

// The camera that follows a car while it is driven.
class CarCamera final : public Component {
  HS_COMPONENT(CarCamera)
 public:
  Handle<SceneObject> car;
};

}  // namespace hs
