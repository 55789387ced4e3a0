#pragma once

#include "platform/core/reflect.h"
#include "platform/tween/tweens.h"

namespace hs {

// Fades an interface image or text in whenever it is shown, on unscaled time, so a panel
// shown during a pause fades in too.
class FadeAnimation final : public Component {
  HS_COMPONENT(FadeAnimation)
 public:
  Handle<SceneObject> objectToAnimate;
  bool text = false;
  float value = 1.f;
  float duration = 0.f;
  float delay = 0.f;

  float Duration() const { return duration; }
  void setDuration(float seconds) { duration = seconds; }
  float Value() const { return value; }
  void setValue(float alpha) { value = alpha; }
  float Delay() const { return delay; }
  void setDelay(float seconds) { delay = seconds; }

  void OnEnabled() override;
  void OnDisabled() override;
  void Update() override;

 private:
  SceneObject& element();
  Tweens::Id fadeTo(float alpha, float seconds, float wait);
  float currentAlpha();

  Tweens::Id pauseFade_ = 0;
};

}  // namespace hs
