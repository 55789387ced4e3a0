/*
 * Gives the activities one way to reach the GameManager, its player and the components they need,
 * throwing a descriptive error when a required component is absent, and measures play time for
 * their bars.
 */
#include "minigames/activity_support.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/game_manager.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"

namespace hs::activity {

GameManager& game() {
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager in the scene");
  return *GameManager::Instance;
}

// Looked up on each call, so a change of the GameManager's player is followed at once.
SceneObject& player() {
  return *game().player;
}

AnimationController& playerAnimator() {
  SceneObject& who = player();
  if (AnimationController* animator = who.getComponent<AnimationController>()) return *animator;
  throw std::runtime_error(fmt::format("the player '{}' has no AnimationController", who.path()));
}

void placePlayer(const Handle<SceneObject>& spot) {
  // An empty spot is reported under its own field name by the handle itself.
  player().transform().copyPose(spot->transform());
}

Image& imageOn(const Handle<SceneObject>& holder, std::string_view field) {
  if (Image* image = holder->getComponent<Image>()) return *image;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no Image", holder->path(), std::string(field)));
}

void playerCollisions(bool on) {
  SceneObject& who = player();
  if (CharacterController* capsule = who.getComponent<CharacterController>())
    capsule->setEnabled(on);
  else
    throw std::runtime_error(fmt::format("the player '{}' has no CharacterController", who.path()));
}

// Starting at the current time keeps the first lap from counting the seconds before the clock was
// made.
FillClock::FillClock() : last_(Engine::current().time().time()) {}

float FillClock::lap() {
  const double now = Engine::current().time().time();
  const double passed = now - last_;
  last_ = now;
  // Narrowed only after the subtraction, so a long session does not coarsen short laps: 10.0 then
  // 10.1 gives 0.1.
  return static_cast<float>(passed);
}

}  // namespace hs::activity
