/*
 * Turns the gap between a pursuer and the car ahead into a meter reading or a lost level. Start-up
 * picks the pursuer and schedules a tutorial, which stops time until HideTutorial runs. Each frame
 * first checks that there is something to measure, then measures it. FailTask and SuccessTask both
 * report to the GameManager and hide this object; success is decided elsewhere, by whoever calls
 * SuccessTask.
 */
#include "actors/car_follow.h"

#include <fmt/format.h>

#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/widgets.h"

namespace hs {

void CarFollow::Reflect(Reflector<CarFollow>& r) {
  r.field("carToFollow", &CarFollow::carToFollow)
      .field("follower", &CarFollow::follower)
      .field("distanceFill", &CarFollow::distanceFill)
      .field("minDistance", &CarFollow::minDistance)
      .field("maxDistance", &CarFollow::maxDistance)
      .field("waitTime", &CarFollow::waitTime)
      .field("tutorial", &CarFollow::tutorial)
      .field("carDistance", &CarFollow::carDistance)
      .field("tutorialOk", &CarFollow::tutorialOk)
      .field("distance", &CarFollow::distance)
      .field("player", &CarFollow::player)
      .field("fail", &CarFollow::fail)
      .op("ShowTutorial", &CarFollow::ShowTutorial)
      .op("HideTutorial", &CarFollow::HideTutorial)
      .op("FailTask", &CarFollow::FailTask)
      .op("SuccessTask", &CarFollow::SuccessTask);
}
HS_DEFINE_COMPONENT(CarFollow)

void CarFollow::OnStarted() {
  // The loop does not stop at a match, so the last active candidate wins. If none is active,
  // player keeps the value it had.
  for (const auto& candidate : follower)
    if (candidate && candidate->activeInHierarchy()) player = candidate;
  invoke("ShowTutorial", waitTime);
}

void CarFollow::ShowTutorial() {
  startRoutine(tutorialRoutine());
}

Routine CarFollow::tutorialRoutine() {
  carDistance->setActive(true);
  co_await WaitSeconds{0.5f};
  tutorial->setActive(true);
  co_await WaitSeconds{1.f};
  tutorialOk->object().setActive(true);
  // Time stops as the last step, once the OK button is showing, because it stays stopped until
  // HideTutorial sets the scale back to 1.
  Engine::current().time().setTimeScale(0.f);
}

void CarFollow::HideTutorial() {
  tutorial->setActive(false);
  Engine::current().time().setTimeScale(1.f);
}

// A car or a pursuer that is gone or hidden cannot be followed: the task fails once, with one
// message, rather than measuring nothing every frame.
bool CarFollow::lostTheCar() {
  const char* what = !carToFollow || !carToFollow->activeInHierarchy() ? "carToFollow"
                     : !player                                         ? "player"
                                                                       : nullptr;
  if (!what) return false;
  Log::error(fmt::format("CarFollow on '{}': no active {} to follow with; the task fails",
                         object().path(), what));
  FailTask();
  return true;
}

void CarFollow::Update() {
  // measure dereferences both handles, so it may run only after this check has found them.
  if (lostTheCar()) return;
  measure();
}

void CarFollow::measure() {
  distance = glm::distance(carToFollow->transform().position(), player->transform().position());
  if (distance > maxDistance) {
    if (distanceFill) distanceFill->setFillAmount(0.f);
    fail = true;
    FailTask();
  } else if (distance > minDistance && distance < maxDistance) {
    // The meter falls from full at minDistance to empty at maxDistance: with limits of 10 and 30,
    // a gap of 15 gives 1 - 5/20 = 0.75.
    fail = false;
    if (distanceFill)
      distanceFill->setFillAmount(1.f - (distance - minDistance) / (maxDistance - minDistance));
  } else if (distance < minDistance) {
    fail = false;
    if (distanceFill) distanceFill->setFillAmount(1.f);
  }
}

void CarFollow::FailTask() {
  fail = false;
  GameManager::Instance->failLevel();
  // fail is already cleared by now, so it is the inactive object that keeps CarAI from calling
  // SuccessTask after a loss.
  object().setActive(false);
}

void CarFollow::SuccessTask() {
  GameManager& game = *GameManager::Instance;
  // A missing car or body only skips the braking; the level is completed either way.
  if (game.Car)
    if (auto* body = game.Car->getComponent<RigidBody>()) body->drag = 6.f;
  game.LevelComplete();
  object().setActive(false);
}

}  // namespace hs
