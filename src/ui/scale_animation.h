#pragma once

#include "platform/core/reflect.h"
#include "platform/tween/tweens.h"

namespace hs {

class AudioSource;

// Pops an element up from a small scale whenever it is shown. The resting scale is read from
// the element at each showing, so one hidden mid-way starts right the next time.
class ScaleAnimation final : public Component {
  HS_COMPONENT(ScaleAnimation)
 public:
  glm::vec3 finalScale{1.f};
  Handle<SceneObject> objectToAnimate;
  glm::vec3 initialScale{0.f};
  float duration = 1.f;
  float delay = 0.f;
  Ease easeType = Ease::OutBack;
  LoopKind loopType = LoopKind::None;
  bool keepDisabledBeforeDelay = false;
  AudioClip animationCompleteSound;
  // Scaled time, no loop and no actions: waits while the game is paused.
  bool stars = false;

  void OnEnabled() override;
  void OnDisabled() override;
  void Update() override;

 private:
  SceneObject& element();
  void showGraphic(bool shown);
  void playCompleteSound();

  Handle<AudioSource> completeSound_;
};

}  // namespace hs
