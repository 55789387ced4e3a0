/*
 * Moves a sprite between two mirrored points on one axis for as long as the effect runs. OnEnabled
 * works out the points before PlayEffect can start the endless sweep, and OnDisabled stops it,
 * leaving the sprite where it is.
 */
#include "ui/ui_mask_effect.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

void UIMaskEffect::Reflect(Reflector<UIMaskEffect>& r) {
  r.field("playOnEnable", &UIMaskEffect::playOnEnable)
      .field("maskedSprite", &UIMaskEffect::maskedSprite)
      .field("Axis", &UIMaskEffect::Axis)
      .field("positionDelta", &UIMaskEffect::positionDelta)
      .field("speed", &UIMaskEffect::speed)
      .field("loopTime", &UIMaskEffect::loopTime)
      .field("startPosition", &UIMaskEffect::startPosition)
      .field("endPosition", &UIMaskEffect::endPosition)
      .op("PlayEffect", &UIMaskEffect::PlayEffect)
      .op("StopEffect", &UIMaskEffect::StopEffect);
}
HS_DEFINE_COMPONENT(UIMaskEffect)

void UIMaskEffect::computeEnds() {
  // The axis is used as a vector index, so it is held to 0..2. Y with a delta of 300 gives (0,
  // 300, 0) and (0, -300, 0).
  const int axis = std::clamp(static_cast<int>(Axis), 0, 2);
  startPosition = endPosition = glm::vec3(0.f);
  startPosition[axis] = positionDelta;
  endPosition[axis] = -positionDelta;
}

void UIMaskEffect::OnEnabled() {
  computeEnds();
  if (playOnEnable) PlayEffect();
}

void UIMaskEffect::OnDisabled() {
  StopEffect();
}

void UIMaskEffect::PlayEffect() {
  startRoutine(sweep());
}

void UIMaskEffect::StopEffect() {
  stopAllRoutines();
}

Routine UIMaskEffect::sweep() {
  for (;;) {
    co_await moveTowards(startPosition);
    co_await moveTowards(endPosition);
    // With a loopTime of 0 or less neither leg waits, and without this the loop would never yield.
    co_await NextFrame{};
  }
}

// A leg lasts loopTime whether or not the sprite arrives. By default 600 units at 200 per second
// just fill the 3 s.
Routine UIMaskEffect::moveTowards(glm::vec3 target) {
  const Time& time = Engine::current().time();
  for (float spent = 0.f; spent < loopTime; spent += time.unscaledDeltaTime()) {
    Transform& sprite = maskedSprite->transform();
    const glm::vec3 gap = target - sprite.localPosition();
    const float reach = speed * time.unscaledDeltaTime();
    // Landing on the target when it is within reach prevents overshoot, and a zero gap is never
    // divided by.
    const float distance = glm::length(gap);
    sprite.setLocalPosition(distance <= reach ? target
                                              : sprite.localPosition() + gap / distance * reach);
    co_await NextFrame{};
  }
}

}  // namespace hs
