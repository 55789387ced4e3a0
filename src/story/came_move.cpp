/*
 * Moves cameras along straight lines between two scene objects, blending position and rotation by
 * a fraction that grows with frame time. For cameMove, touching a tagged point swaps the end
 * points at once, and the routine wait finishes the hand-over a second later while Update is
 * already moving the camera. CameSmothMove runs a single such move while its flag is set.
 */
#include "story/came_move.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "story/my_path.h"

namespace hs {
namespace {

constexpr float kArrived = 1e-5f;

bool arrived(const Transform& at, const Transform& end) {
  return glm::length(at.position() - end.position()) < kArrived;
}

// Places `moving` on the straight line from `from` to `to` at `t` (limited to 0..1).
void placeBetween(Transform& moving, const Transform& from, const Transform& to, float t) {
  const float s = std::clamp(t, 0.f, 1.f);
  moving.setPosition(glm::mix(from.position(), to.position(), s));
  moving.setRotation(blendRotation(from.rotation(), to.rotation(), s));
}

}  // namespace

void AssignNewPositon::Reflect(Reflector<AssignNewPositon>& r) {
  r.field("newPosition", &AssignNewPositon::newPosition);
}
HS_DEFINE_COMPONENT(AssignNewPositon)

void cameMove::Reflect(Reflector<cameMove>& r) {
  r.field("sp", &cameMove::sp)
      .field("endp", &cameMove::endp)
      .field("lerpr", &cameMove::lerpr)
      .field("tempsp", &cameMove::tempsp)
      .field("target", &cameMove::target);
}
HS_DEFINE_COMPONENT(cameMove)

void cameMove::TriggerReached(SceneObject& point) {
  if (!point.compareTag("came")) return;
  AssignNewPositon* assign = point.getComponent<AssignNewPositon>();
  if (!assign) {
    Log::error("cameMove on '" + object().path() + "': the camera point '" + point.path() +
               "' carries no AssignNewPositon");
    return;
  }
  // tempsp must take the old sp before it is overwritten, because wait later writes it into the
  // point as the way back.
  tempsp = sp;
  sp = &point;
  endp = assign->newPosition;
  lerpr = 0.f;
  startRoutine(wait(assign));
}

void cameMove::OnTriggerEnter(Collider& other) {
  TriggerReached(other.object());
}

Routine cameMove::wait(Handle<AssignNewPositon> point) {
  co_await WaitSeconds{1.f};
  // Update adds 0.1 per second, so lerpr has already crept from 0 to about 0.1 during the wait.
  // The remaining 0.9 takes about 9 s.
  lerpr = 0.1f;
  // The point now sends the next camera back where this one came from.
  point->newPosition = tempsp;
  // Off while travelling, so that points along the way do not start another move.
  if (auto* controller = getComponent<CharacterController>()) controller->setEnabled(false);
}

Routine cameMove::wait1() {
  co_await WaitSeconds{1.f};
  // Back on: a point at the destination can start the next move.
  if (auto* controller = getComponent<CharacterController>()) controller->setEnabled(true);
}

void cameMove::Update() {
  // sp is turned before the blend, so this frame already uses its new rotation.
  if (target) sp->transform().lookAt(target->transform().position());
  placeBetween(transform(), sp->transform(), endp->transform(), lerpr);
  lerpr += 0.05f * 2.f * Engine::current().time().deltaTime();
  if (arrived(transform(), endp->transform())) startRoutine(wait1());
}

void CameSmothMove::Reflect(Reflector<CameSmothMove>& r) {
  r.field("sp", &CameSmothMove::sp)
      .field("endp", &CameSmothMove::endp)
      .field("lerpr", &CameSmothMove::lerpr)
      .field("move", &CameSmothMove::move);
}
HS_DEFINE_COMPONENT(CameSmothMove)

void CameSmothMove::Update() {
  if (move) {
    placeBetween(transform(), sp->transform(), endp->transform(), lerpr);
    lerpr += 0.2f * Engine::current().time().deltaTime();
  }
  // lerpr keeps its final value, so setting move again needs lerpr put back to 0 for a new trip.
  if (arrived(transform(), endp->transform())) move = false;
}

}  // namespace hs
