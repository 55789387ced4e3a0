/*
 * Moves an element to a point off its resting place when it is enabled, then tweens it back. The
 * resting place is read from the element on every enable, which works because disabling first
 * cancels the slide and restores that position. While the time scale is zero, Update does the same
 * restore each frame, so a pause ends the slide at once.
 */
#include "ui/animation_move.h"

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hs {

void AnimationMove::Reflect(Reflector<AnimationMove>& r) {
  r.field("finalPosition", &AnimationMove::finalPosition)
      .field("objectToAnimate", &AnimationMove::objectToAnimate)
      .field("duration", &AnimationMove::duration)
      .field("delay", &AnimationMove::delay)
      .field("tweenType", &AnimationMove::tweenType)
      .field("flyFrom", &AnimationMove::flyFrom)
      .field("imageWidth", &AnimationMove::imageWidth);
}
HS_DEFINE_COMPONENT(AnimationMove)

namespace {

// The screen in the reference pixels an element's offsets are written in: its canvas's.
glm::vec2 screenOf(const SceneObject& element) {
  const Canvas* canvas = element.getComponentInParent<Canvas>(true);
  return canvas ? canvas->referenceResolution : Canvas{}.referenceResolution;
}

}  // namespace

SceneObject& AnimationMove::element() {
  // An empty handle means this component's own object; the choice is stored, so later calls return
  // the same element.
  if (!objectToAnimate) objectToAnimate = &object();
  return *objectToAnimate;
}

// Replaces one coordinate of the resting position and keeps the others. The result is a local
// position, not an offset: on a 1920 by 1080 screen, Up starts at y 1080 whatever the resting y.
// With an image and imageWidth 300, Right starts at x 300 + 960 = 1260 and Left at -1260; without
// an image they start at 1920 and -1920.
glm::vec3 AnimationMove::startPosition(glm::vec2 screen, bool hasImage) const {
  const int width = static_cast<int>(screen.x), height = static_cast<int>(screen.y);
  glm::vec3 start = finalPosition;
  switch (flyFrom) {
    case From::Up:
      start.y = static_cast<float>(height);
      break;
    case From::Down:
      start.y = -static_cast<float>(height);
      break;
    case From::Right:
      start.x = hasImage ? static_cast<float>(imageWidth + width / 2) : static_cast<float>(width);
      break;
    case From::Left:
      start.x = hasImage ? static_cast<float>(-imageWidth - width / 2) : -static_cast<float>(width);
      break;
  }
  return start;
}

void AnimationMove::OnEnabled() {
  SceneObject& target = element();
  Tweens& tweens = Tweens::of(Engine::current());
  // Must be read before the element is moved below, or the off-screen start would become the
  // target. It overwrites any configured value.
  finalPosition = target.transform().localPosition();
  tweens.cancel(target);
  target.transform().setLocalPosition(
      startPosition(screenOf(target), target.getComponent<Image>() != nullptr));

  TweenSpec spec;
  spec.property = TweenProperty::LocalPosition;
  spec.to = finalPosition;
  spec.duration = duration;
  spec.delay = delay;
  spec.ease = tweenType;
  spec.unscaled = true;
  tweens.start(target, std::move(spec));
}

void AnimationMove::putAtRest() {
  SceneObject& target = element();
  // The cancel comes first so that a running slide cannot move the element away from the position
  // set next.
  Tweens::of(Engine::current()).cancel(target);
  target.transform().setLocalPosition(finalPosition);
}

void AnimationMove::OnDisabled() {
  putAtRest();
}

void AnimationMove::Update() {
  if (Engine::current().time().timeScale() == 0.f) putAtRest();
}

}  // namespace hs
