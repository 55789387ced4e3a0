/*
 * Drives a character's animations by switching named boolean parameters on its
 * AnimationController. Starting raises the first one; animfalse launches a coroutine that lowers
 * it and, with rotatate set, goes on to a new pose and a second animation.
 */
#include "ui/animation_play.h"

#include "platform/animation/animation_controller.h"
#include "platform/core/log.h"

namespace hs {

void AnimationPlay::Reflect(Reflector<AnimationPlay>& r) {
  r.field("anim", &AnimationPlay::anim)
      .field("newanim", &AnimationPlay::newanim)
      .field("rotatate", &AnimationPlay::rotatate)
      .field("assign", &AnimationPlay::assign)
      .field("rotation", &AnimationPlay::rotation)
      .op("animfalse", &AnimationPlay::animfalse)
      .check(&AnimationPlay::checkContent);
}
HS_DEFINE_COMPONENT(AnimationPlay)

void AnimationPlay::checkContent(Diagnostics& diag) const {
  // wait dereferences rotation without a test when rotatate is set, so the handle is required in
  // exactly that case.
  if (!rotatate || rotation) return;
  auto at = diag.at(".rotation");
  diag.error("'rotatate' is set, so the pose for the second animation is required");
}

namespace {

// A character without a controller is a content error: the step is logged and skipped.
void setParameter(const Component& c, const std::string& name, bool value) {
  if (name.empty()) return;  // nothing configured to play
  if (AnimationController* controller = c.getComponent<AnimationController>())
    controller->SetBool(name, value);
  else
    Log::error("AnimationPlay on '" + c.object().path() + "': no AnimationController to play '" +
               name + "'");
}

}  // namespace

void AnimationPlay::OnStarted() {
  setParameter(*this, anim, true);
}

void AnimationPlay::animfalse() {
  startRoutine(wait());
}

// Counted from the call, anim is lowered at 1 s and, without rotatate, the routine ends. Otherwise
// the pose changes at 4 s, newanim rises at 7 s and falls at 11 s.
Routine AnimationPlay::wait() {
  co_await WaitSeconds{1.f};
  setParameter(*this, anim, false);
  if (!rotatate) co_return;
  co_await WaitSeconds{3.f};
  // Has an effect only if something raised the parameter again during the three seconds.
  setParameter(*this, anim, false);
  object().transform().copyPose(rotation->transform());
  co_await WaitSeconds{3.f};
  setParameter(*this, newanim, true);
  co_await WaitSeconds{4.f};
  setParameter(*this, newanim, false);
}

}  // namespace hs
