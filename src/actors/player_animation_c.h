#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace hs {

class AnimationController;
class ClipPlayer;

// Drives the character's walk, sprint and idle animations from the joystick: through the named
// bools of an animation controller (`b_Animator`) or by cross-fading legacy clips.
class PlayerAnimationC final : public Component {
  HS_COMPONENT(PlayerAnimationC)
 public:
  bool b_Animator = false;
  float runMaxAnimationSpeed = 1.f;
  float backMaxAnimationSpeed = 1.f;
  float sprintAnimationSpeed = 1.5f;
  Handle<SceneObject> player;
  Handle<SceneObject> mainModel;
  std::string idle, walk, run, jump, die, attack;
  float moveVertical = 0.f;

  static constexpr float kSprintSpeed = 1.5f;

  void AnimPlay();

  void OnStarted() override;
  void Update() override;

 private:
  AnimationController* controllerOf();
  ClipPlayer* clipsOf();
  bool sprinting() const;
  void missing(const char* what);

  bool warned_ = false;
};

}  // namespace hs
