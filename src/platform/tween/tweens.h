#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace hs {

class Engine;
class SceneObject;

// Easing curves of a tween, written in scene files by their number.
enum class Ease {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
  InCubic = 4,
  OutCubic = 5,
  InOutCubic = 6,
  InSine = 7,
  OutSine = 8,
  InOutSine = 9,
  InBack = 10,
  OutBack = 11,
  InOutBack = 12,
  OutBounce = 13,
  OutElastic = 14,
};
constexpr int kEaseCount = 15;

// What a tween does at its end: stop, start again from the beginning, or turn back. A looping
// tween never completes; it runs until it is cancelled.
enum class LoopKind { None = 0, Loop = 1, PingPong = 2 };
constexpr int kLoopKindCount = 3;

// The value a tween drives on its object.
enum class TweenProperty { ImageAlpha, TextAlpha, LocalScale, LocalPosition };

struct TweenSpec {
  TweenProperty property = TweenProperty::LocalScale;
  glm::vec3 to{0.f};  // an alpha is the first component
  float duration = 0.f;
  float delay = 0.f;
  Ease ease = Ease::Linear;
  LoopKind loop = LoopKind::None;
  bool unscaled = false;             // runs while the time scale is 0
  std::function<void()> onStart;     // once the delay has passed
  std::function<void()> onComplete;  // at the end of a tween that does not loop
};

// Fades, scales and moves interface elements and scene objects. A tween starts from the value
// its object has once its delay has passed. It runs in the frame loop's late phase, after the
// timers; a tween whose object is destroyed ends without its completion action.
class Tweens {
 public:
  using Id = uint32_t;

  // The engine's tween service, made and hooked into the frame loop on first use.
  static Tweens& of(Engine& engine);

  Id start(SceneObject& target, TweenSpec spec);

  void cancel(Id tween);
  // Every tween of that object, without their completion actions.
  void cancel(const SceneObject& target);
  bool running(Id tween) const;
  size_t count() const;
  size_t countFor(const SceneObject& target) const;

  // Frame loop: advances every tween by the frame's scaled or unscaled time.
  void tick(float scaledDelta, float unscaledDelta);

 private:
  struct Running;
  Running* find(Id tween) const;
  bool advance(Running& tween, float delta);
  void compact();

  std::vector<std::unique_ptr<Running>> tweens_;
  Id nextId_ = 1;
  bool ticking_ = false;
};

}  // namespace hs
