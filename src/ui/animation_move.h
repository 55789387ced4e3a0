#pragma once

#include "platform/core/reflect.h"
#include "platform/tween/tweens.h"

namespace hs {

// Slides an element in from outside the screen whenever it is shown, on unscaled time.
class AnimationMove final : public Component {
  HS_COMPONENT(AnimationMove)
 public:
  enum class From { Up = 0, Down = 1, Right = 2, Left = 3 };

  glm::vec3 finalPosition{0.f};
  Handle<SceneObject> objectToAnimate;
  float duration = 1.f;
  float delay = 0.f;
  Ease tweenType = Ease::OutCubic;
  From flyFrom = From::Up;
  int imageWidth = 0;

  Ease TweenType() const { return tweenType; }
  void setTweenType(Ease ease) { tweenType = ease; }
  From FlyFrom() const { return flyFrom; }
  void setFlyFrom(From side) { flyFrom = side; }
  float Delay() const { return delay; }
  void setDelay(float seconds) { delay = seconds; }
  float Duration() const { return duration; }
  void setDuration(float seconds) { duration = seconds; }

  // Where the element starts for a screen of `screen` reference pixels.
  glm::vec3 startPosition(glm::vec2 screen, bool hasImage) const;

  void OnEnabled() override;
  void OnDisabled() override;
  void Update() override;

 private:
  SceneObject& element();
  void putAtRest();
};

}  // namespace hs
