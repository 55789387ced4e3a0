#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class AnimationPlay;

// Switches lists of scene objects: once after a delay at start, on every entry of the player,
// or when the scene calls one of the list operations.
class EnableDisable final : public Component {
  HS_COMPONENT(EnableDisable)
 public:
  bool enableDisableAtStart = false;
  float waitBeforeStart = 0.f;
  bool enable = false;
  bool disable = false;
  std::vector<Handle<SceneObject>> startEnables;
  std::vector<Handle<SceneObject>> startDisables;
  std::vector<Handle<SceneObject>> endEnables;
  std::vector<Handle<SceneObject>> endDisables;
  Handle<AnimationPlay> animationPlay;

  void StartEnables();
  void StartDisables();
  void EndEnables();
  void EndDisables();
  void AfterWaitEnableDisable();

  void OnStarted() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace hs
