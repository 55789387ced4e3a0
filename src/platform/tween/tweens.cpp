/*
 * Animates an object's alpha, scale or position: a tween waits out its delay, takes the property's
 * current value as its start, then writes an eased value each frame until it ends. One service per
 * engine, made on first use, ticks them in the late phase. Ending or cancelling only marks a tween
 * done. The list is compacted after the pass, or at once when no pass is running, so actions may
 * start and cancel tweens freely.
 */
#include "platform/tween/tweens.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweeny_include.h"
#include "platform/ui/widgets.h"

namespace hs {

using Curve = tweeny::tween<float, float, float>;

struct Tweens::Running {
  Id id = 0;
  Handle<SceneObject> target;
  TweenSpec spec;
  // Counts from the start call, so it includes the delay.
  float elapsed = 0.f;
  bool started = false;
  bool done = false;
  // Built once the delay is over, because the starting value is read only then.
  Curve curve;
};

namespace {

// NaN, infinite and negative times all become 0, which means no delay or a jump straight to the
// end value.
float finiteOrZero(float seconds) {
  return std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
}

template <class E>
Curve curveVia(const glm::vec3& from, const glm::vec3& to, E easing) {
  // The 1000 is only a nominal length: the curve is asked for a fraction from 0 to 1, and real
  // seconds are handled in advance().
  Curve curve = tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(1000);
  curve.via(easing);
  return curve;
}

Curve makeCurve(Ease ease, const glm::vec3& from, const glm::vec3& to) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::InQuad:
      return curveVia(from, to, E::quadraticIn);
    case Ease::OutQuad:
      return curveVia(from, to, E::quadraticOut);
    case Ease::InOutQuad:
      return curveVia(from, to, E::quadraticInOut);
    case Ease::InCubic:
      return curveVia(from, to, E::cubicIn);
    case Ease::OutCubic:
      return curveVia(from, to, E::cubicOut);
    case Ease::InOutCubic:
      return curveVia(from, to, E::cubicInOut);
    case Ease::InSine:
      return curveVia(from, to, E::sinusoidalIn);
    case Ease::OutSine:
      return curveVia(from, to, E::sinusoidalOut);
    case Ease::InOutSine:
      return curveVia(from, to, E::sinusoidalInOut);
    case Ease::InBack:
      return curveVia(from, to, E::backIn);
    case Ease::OutBack:
      return curveVia(from, to, E::backOut);
    case Ease::InOutBack:
      return curveVia(from, to, E::backInOut);
    case Ease::OutBounce:
      return curveVia(from, to, E::bounceOut);
    case Ease::OutElastic:
      return curveVia(from, to, E::elasticOut);
    // Shares the fallback below, so a value outside the enum would also give a linear curve.
    case Ease::Linear:
      break;
  }
  return curveVia(from, to, E::linear);
}

// The property's value as a vector; false when the object lacks the widget it needs.
bool readValue(const SceneObject& object, TweenProperty property, glm::vec3& out) {
  switch (property) {
    case TweenProperty::ImageAlpha:
      // Alpha travels in x alone; writeValue reads only x back.
      if (const Image* image = object.getComponent<Image>())
        return out = {image->color.a, 0, 0}, true;
      return false;
    case TweenProperty::TextAlpha:
      if (const Text* text = object.getComponent<Text>()) return out = {text->color.a, 0, 0}, true;
      return false;
    case TweenProperty::LocalScale:
      out = object.transform().localScale();
      return true;
    case TweenProperty::LocalPosition:
      out = object.transform().localPosition();
      return true;
  }
  return false;
}

// A widget removed since the tween started is passed over quietly. Alpha is clamped because the
// back and elastic curves overshoot: 1.1 is written as 1. Scale and position keep the overshoot.
void writeValue(SceneObject& object, TweenProperty property, const glm::vec3& value) {
  switch (property) {
    case TweenProperty::ImageAlpha:
      if (Image* image = object.getComponent<Image>())
        image->color.a = std::clamp(value.x, 0.f, 1.f);
      break;
    case TweenProperty::TextAlpha:
      if (Text* text = object.getComponent<Text>()) text->color.a = std::clamp(value.x, 0.f, 1.f);
      break;
    case TweenProperty::LocalScale:
      object.transform().setLocalScale(value);
      break;
    case TweenProperty::LocalPosition:
      object.transform().setLocalPosition(value);
      break;
  }
}

// Asked only after readValue has failed, which among the known properties happens just for the two
// alphas.
const char* widgetNeeded(TweenProperty property) {
  return property == TweenProperty::ImageAlpha ? "Image" : "Text";
}

// Where in its cycle a tween is, 0..1, and whether it has ended.
float cycleProgress(float passed, float duration, LoopKind loop, bool& ended) {
  ended = false;
  // The duration must be above zero; advance() handles zero itself.
  const float cycles = passed / duration;
  if (loop == LoopKind::None) {
    ended = cycles >= 1.f;
    return std::min(cycles, 1.f);
  }
  // Looping tweens never set `ended`; they run until cancelled or their target is gone. With 2.5
  // seconds passed of a 2 second duration, cycles is 1.25: whole is 1 and within is 0.25.
  // Ping-pong runs odd cycles backwards, giving 0.75, while a plain repeat gives 0.25.
  const float whole = std::floor(cycles);
  const float within = cycles - whole;
  if (loop == LoopKind::PingPong && static_cast<long long>(whole) % 2 == 1) return 1.f - within;
  return within;
}

// A failing action is logged and the frame goes on, as every call into game code does.
void runAction(const std::function<void()>& action, const SceneObject& object, const char* which) {
  const std::string moment = fmt::format("the {} action of a tween on '{}'", which, object.path());
  Engine::current().guarded(nullptr, moment, action);
}

}  // namespace

Tweens& Tweens::of(Engine& engine) {
  if (Tweens* existing = engine.service<Tweens>()) return *existing;
  Tweens& tweens = engine.provide(std::make_unique<Tweens>());
  // Added only on the call that creates the service, so tweens advance once a frame however often
  // of() is called.
  engine.addSystem(FramePhase::LateSystems, [&tweens, &engine] {
    tweens.tick(engine.time().deltaTime(), engine.time().unscaledDeltaTime());
  });
  return tweens;
}

Tweens::Id Tweens::start(SceneObject& target, TweenSpec spec) {
  spec.duration = finiteOrZero(spec.duration);
  spec.delay = finiteOrZero(spec.delay);
  // Checked as a number, since an enum can hold a value that names no easing. The tween still
  // runs, with a warning.
  if (static_cast<int>(spec.ease) < 0 || static_cast<int>(spec.ease) >= kEaseCount) {
    Log::warning(fmt::format("tween on '{}': no easing {}; linear instead", target.path(),
                             static_cast<int>(spec.ease)));
    spec.ease = Ease::Linear;
  }
  if (static_cast<int>(spec.loop) < 0 || static_cast<int>(spec.loop) >= kLoopKindCount) {
    Log::warning(fmt::format("tween on '{}': no loop kind {}; it plays once", target.path(),
                             static_cast<int>(spec.loop)));
    spec.loop = LoopKind::None;
  }
  auto tween = std::make_unique<Running>();
  tween->id = nextId_++;
  tween->target = &target;
  tween->spec = std::move(spec);
  const Id id = tween->id;
  tweens_.push_back(std::move(tween));
  return id;
}

Tweens::Running* Tweens::find(Id tween) const {
  for (const auto& t : tweens_)
    if (t->id == tween && !t->done) return t.get();
  return nullptr;
}

void Tweens::cancel(Id tween) {
  if (Running* t = find(tween)) t->done = true;
  // During a tick, erasing would shift the list under the loop and could destroy the tween whose
  // action is making this call; tick() compacts afterwards.
  if (!ticking_) compact();
}

// Ends every tween on the object, whatever its property, without running completion actions.
void Tweens::cancel(const SceneObject& target) {
  for (const auto& t : tweens_)
    if (t->target.get() == &target) t->done = true;
  if (!ticking_) compact();
}

bool Tweens::running(Id tween) const {
  return find(tween) != nullptr;
}

size_t Tweens::count() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done; }));
}

size_t Tweens::countFor(const SceneObject& target) const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return !t->done && t->target.get() == &target;
  }));
}

void Tweens::tick(float scaledDelta, float unscaledDelta) {
  ticking_ = true;
  // Tweens started by an action during the pass begin with the next frame.
  const size_t existing = tweens_.size();
  for (size_t i = 0; i < existing; ++i) {
    // The list holds pointers, so this reference stays good when an action starts a tween and the
    // list grows.
    Running& tween = *tweens_[i];
    if (tween.done) continue;
    // A destroyed target ends its tween without the completion action.
    if (!tween.target) {
      tween.done = true;
      continue;
    }
    if (advance(tween, tween.spec.unscaled ? unscaledDelta : scaledDelta)) tween.done = true;
  }
  ticking_ = false;
  compact();
}

// Moves one tween on; true once it has ended.
bool Tweens::advance(Running& tween, float delta) {
  SceneObject& object = *tween.target;
  tween.elapsed += delta;
  if (tween.elapsed < tween.spec.delay) return false;
  if (!tween.started) {
    glm::vec3 from;
    if (!readValue(object, tween.spec.property, from)) {
      Log::error(fmt::format("tween on '{}': the object has no {} to fade", object.path(),
                             widgetNeeded(tween.spec.property)));
      // Ends the tween before either of its actions has run.
      return true;
    }
    tween.started = true;
    // The starting value is fixed before the start action runs, so a change that action makes to
    // the property is overwritten below.
    tween.curve = makeCurve(tween.spec.ease, from, tween.spec.to);
    if (tween.spec.onStart) runAction(tween.spec.onStart, object, "start");
    // The action may also have destroyed the target, after which `object` must not be touched.
    if (tween.done || !tween.target) return true;  // the start action cancelled it
  }
  // Time beyond the delay counts at once: with a delay of 0.5 and 0.6 elapsed, the first step is
  // already 0.1 in.
  const float passed = tween.elapsed - tween.spec.delay;
  // A zero duration writes the end value and finishes, even for a looping tween.
  bool ended = tween.spec.duration <= 0.f;
  float progress = 1.f;
  if (!ended) progress = cycleProgress(passed, tween.spec.duration, tween.spec.loop, ended);
  // Peeking leaves the curve's own position alone; `elapsed` is the only clock.
  const auto values = tween.curve.peek(progress);
  writeValue(object, tween.spec.property,
             {std::get<0>(values), std::get<1>(values), std::get<2>(values)});
  if (!ended) return false;
  // Runs after the end value is written. The tween still counts as running here, as tick() marks
  // it done only on return.
  if (tween.spec.onComplete) runAction(tween.spec.onComplete, object, "completion");
  return true;
}

void Tweens::compact() {
  std::erase_if(tweens_, [](const auto& t) { return t->done; });
}

}  // namespace hs
