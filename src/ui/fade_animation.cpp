/*
 * Fades an image or a text by tweening its alpha: to value on enable, to zero on disable, and to
 * full while the time scale is zero. All three go through fadeTo, which uses unscaled time and so
 * keeps running in a pause.
 */
#include "ui/fade_animation.h"

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hs {

void FadeAnimation::Reflect(Reflector<FadeAnimation>& r) {
  r.field("objectToAnimate", &FadeAnimation::objectToAnimate)
      .field("text", &FadeAnimation::text)
      .field("value", &FadeAnimation::value)
      .field("duration", &FadeAnimation::duration)
      .field("delay", &FadeAnimation::delay);
}
HS_DEFINE_COMPONENT(FadeAnimation)

SceneObject& FadeAnimation::element() {
  if (!objectToAnimate) objectToAnimate = &object();
  return *objectToAnimate;
}

Tweens::Id FadeAnimation::fadeTo(float alpha, float seconds, float wait) {
  TweenSpec spec;
  spec.property = text ? TweenProperty::TextAlpha : TweenProperty::ImageAlpha;
  // An alpha tween has a single number as its target, carried in the first component; the other
  // two stay zero.
  spec.to = {alpha, 0.f, 0.f};
  spec.duration = seconds;
  spec.delay = wait;
  spec.unscaled = true;
  return Tweens::of(Engine::current()).start(element(), std::move(spec));
}

// A missing Text or Image counts as fully opaque, so Update starts no pause fade for it.
float FadeAnimation::currentAlpha() {
  const SceneObject& target = element();
  if (text) {
    const Text* label = target.getComponent<Text>();
    return label ? label->color.a : 1.f;
  }
  const Image* image = target.getComponent<Image>();
  return image ? image->color.a : 1.f;
}

void FadeAnimation::OnEnabled() {
  fadeTo(value, duration, delay);
}

void FadeAnimation::OnDisabled() {
  // Transparent again, so the next showing fades in from nothing.
  fadeTo(0.f, 0.1f, 0.f);
}

void FadeAnimation::Update() {
  if (Engine::current().time().timeScale() != 0.f) return;
  // During a pause the element is shown whole; one fade at a time brings it there.
  Tweens& tweens = Tweens::of(Engine::current());
  // With value 0.5, a pause finds alpha 0.5 and starts a one-second fade to 1; later frames return
  // here while it runs and once alpha reaches 1.
  if (tweens.running(pauseFade_) || currentAlpha() >= 1.f) return;
  pauseFade_ = fadeTo(1.f, 1.f, 0.f);
}

}  // namespace hs
