/*
 * Switches object lists by two separate routes that share the enable and disable flags and the
 * start lists. One runs once, after waitBeforeStart; the other runs on each entry of the player.
 * The end lists belong to neither route and switch only when EndEnables or EndDisables is called.
 */
#include "game/level_scripting/enable_disable.h"

#include "game/level_scripting/switch_objects.h"
#include "platform/physics/colliders.h"
#include "ui/animation_play.h"

namespace hs {

void EnableDisable::Reflect(Reflector<EnableDisable>& r) {
  r.field("enableDisableAtStart", &EnableDisable::enableDisableAtStart)
      .field("waitBeforeStart", &EnableDisable::waitBeforeStart)
      .field("enable", &EnableDisable::enable)
      .field("disable", &EnableDisable::disable)
      .field("startEnables", &EnableDisable::startEnables)
      .field("startDisables", &EnableDisable::startDisables)
      .field("endEnables", &EnableDisable::endEnables)
      .field("endDisables", &EnableDisable::endDisables)
      .field("animationPlay", &EnableDisable::animationPlay)
      .op("StartEnables", &EnableDisable::StartEnables)
      .op("StartDisables", &EnableDisable::StartDisables)
      .op("EndEnables", &EnableDisable::EndEnables)
      .op("EndDisables", &EnableDisable::EndDisables)
      .op("AfterWaitEnableDisable", &EnableDisable::AfterWaitEnableDisable);
}
HS_DEFINE_COMPONENT(EnableDisable)

void EnableDisable::StartEnables() {
  switchObjects(*this, "startEnables", startEnables, true);
}
void EnableDisable::StartDisables() {
  switchObjects(*this, "startDisables", startDisables, false);
}
void EnableDisable::EndEnables() {
  switchObjects(*this, "endEnables", endEnables, true);
}
void EnableDisable::EndDisables() {
  switchObjects(*this, "endDisables", endDisables, false);
}

void EnableDisable::OnStarted() {
  // The method is named by a string, so renaming it means changing this text and the op entry too.
  invoke("AfterWaitEnableDisable", waitBeforeStart);
}

void EnableDisable::AfterWaitEnableDisable() {
  // Tested after the wait, so a change made to the flag during the delay still counts.
  if (!enableDisableAtStart) return;
  if (enable) StartEnables();
  // Runs after the enables, so an object in both lists ends inactive.
  if (disable) StartDisables();
  if (animationPlay) animationPlay->setEnabled(true);
}

// Does not look at enableDisableAtStart and leaves animationPlay alone.
void EnableDisable::OnTriggerEnter(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (enable) StartEnables();
  if (disable) StartDisables();
}

}  // namespace hs
