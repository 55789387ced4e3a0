/*
 * Grows an object's local scale from initialScale to its resting scale each time the component is
 * enabled. OnEnabled records the resting scale and starts one tween, whose callbacks may reveal
 * the graphic and play a sound. OnDisabled cancels that tween and puts the scale back, while
 * Update cuts the pop-up short if time is stopped. They all reach the object through element(), so
 * they act on the same one.
 */
#include "ui/scale_animation.h"

#include "game/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hs {

void ScaleAnimation::Reflect(Reflector<ScaleAnimation>& r) {
  r.field("finalScale", &ScaleAnimation::finalScale)
      .field("objectToAnimate", &ScaleAnimation::objectToAnimate)
      .field("initialScale", &ScaleAnimation::initialScale)
      .field("duration", &ScaleAnimation::duration)
      .field("delay", &ScaleAnimation::delay)
      .field("easeType", &ScaleAnimation::easeType)
      .field("loopType", &ScaleAnimation::loopType)
      .field("keepDisabledBeforeDelay", &ScaleAnimation::keepDisabledBeforeDelay)
      .field("animationCompleteSound", &ScaleAnimation::animationCompleteSound)
      .field("stars", &ScaleAnimation::stars);
}
HS_DEFINE_COMPONENT(ScaleAnimation)

SceneObject& ScaleAnimation::element() {
  // An unset target falls back to the component's own object and is stored, so later calls agree
  // on it.
  if (!objectToAnimate) objectToAnimate = &object();
  return *objectToAnimate;
}

// The element's image or text: what a player sees of it.
void ScaleAnimation::showGraphic(bool shown) {
  SceneObject& target = element();
  if (Image* image = target.getComponent<Image>()) image->setEnabled(shown);
  if (Text* text = target.getComponent<Text>()) text->setEnabled(shown);
}

// The mute is set again before each play because the switch can change between showings; with no
// SoundManager instance the sound is not muted.
void ScaleAnimation::playCompleteSound() {
  // One source for every showing, added the first time it is needed.
  if (!completeSound_) completeSound_ = &object().addComponent<AudioSource>();
  // The player's effects switch holds for this sound too.
  completeSound_->setMute(SoundManager::Instance && SoundManager::Instance->SoundMute());
  completeSound_->PlayOneShot(animationCompleteSound);
}

void ScaleAnimation::OnEnabled() {
  SceneObject& target = element();
  Tweens& tweens = Tweens::of(Engine::current());
  // Must come before initialScale is applied, or the small scale would become the target. It
  // replaces any finalScale set in the scene.
  finalScale = target.transform().localScale();
  tweens.cancel(target);
  target.transform().setLocalScale(initialScale);
  if (keepDisabledBeforeDelay) showGraphic(false);

  TweenSpec spec;
  spec.property = TweenProperty::LocalScale;
  spec.to = finalScale;
  spec.duration = duration;
  spec.delay = delay;
  spec.ease = easeType;
  if (!stars) {
    spec.loop = loopType;
    spec.unscaled = true;
    // The callback holds a handle rather than a bare pointer, so it does nothing if the component
    // is gone when the delay ends.
    if (keepDisabledBeforeDelay)
      spec.onStart = [self = Handle<ScaleAnimation>(this)] {
        if (self) self->showGraphic(true);
      };
    if (!animationCompleteSound.name.empty())
      spec.onComplete = [self = Handle<ScaleAnimation>(this)] {
        if (self) self->playCompleteSound();
      };
  }
  tweens.start(target, std::move(spec));
}

void ScaleAnimation::OnDisabled() {
  SceneObject& target = element();
  Tweens::of(Engine::current()).cancel(target);
  // Puts back what OnEnabled recorded, so the next showing reads the resting scale and not a
  // half-grown one.
  target.transform().setLocalScale(finalScale);
  if (keepDisabledBeforeDelay) showGraphic(true);
}

void ScaleAnimation::Update() {
  // Scaled-time pop-ups wait for play to resume instead.
  if (stars || Engine::current().time().timeScale() != 0.f) return;
  SceneObject& target = element();
  Tweens::of(Engine::current()).cancel(target);
  target.transform().setLocalScale(glm::vec3(1.f));
  // The cancelled tween will not show it, and a paused panel must be seen.
  if (keepDisabledBeforeDelay) showGraphic(true);
}

}  // namespace hs
