#pragma once

#include "platform/core/reflect.h"

namespace hs {

// A trigger at steps or a stage: the player entering it sets how high a step the character
// climbs, switches two objects and may start a character's scripted animation.
class shiftup final : public Component {
  HS_COMPONENT(shiftup)
 public:
  bool stage = false;
  bool up = false;
  bool down = false;
  bool othAnim = false;
  Handle<SceneObject> RotationModel;  // kept for the scenes that set it; nothing reads it
  Handle<SceneObject> humanmodel;
  bool enablei = false;
  Handle<SceneObject> enable;
  bool disablei = false;
  Handle<SceneObject> disable;

  void OnTriggerEnter(Collider& other) override;

 private:
  void setStepHeight(Collider& player);
  void checkContent(Diagnostics& diag) const;
};

}  // namespace hs
