/*
 * Turns the Vertical axis into an animation choice for the model each frame, either as bools on an
 * AnimationController or as cross-fades on a ClipPlayer, depending on b_Animator. OnStarted fills
 * in the player and model references that Update relies on. Update first resets the animation,
 * then stops there if the player's CharacterController is off the ground, and otherwise picks
 * walk, sprint or idle.
 */
#include "actors/player_animation_c.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/animation/animation_controller.h"
#include "platform/animation/clip_player.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/walk_input.h"
#include "platform/physics/character_controller.h"

namespace hs {

void PlayerAnimationC::Reflect(Reflector<PlayerAnimationC>& r) {
  r.field("b_Animator", &PlayerAnimationC::b_Animator)
      .field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
      .field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
      .field("sprintAnimationSpeed", &PlayerAnimationC::sprintAnimationSpeed)
      .field("player", &PlayerAnimationC::player)
      .field("mainModel", &PlayerAnimationC::mainModel)
      .field("idle", &PlayerAnimationC::idle)
      .field("walk", &PlayerAnimationC::walk)
      .field("run", &PlayerAnimationC::run)
      .field("jump", &PlayerAnimationC::jump)
      .field("die", &PlayerAnimationC::die)
      .field("attack", &PlayerAnimationC::attack)
      .field("moveVertical", &PlayerAnimationC::moveVertical)
      .op("AnimPlay", &PlayerAnimationC::AnimPlay);
}
HS_DEFINE_COMPONENT(PlayerAnimationC)

// A model without the animation component its mode needs is said once; the character then
// walks unanimated rather than failing every frame.
void PlayerAnimationC::missing(const char* what) {
  // One flag serves both component kinds, so after the first warning a second missing component is
  // not reported.
  if (warned_) return;
  warned_ = true;
  Log::warning(fmt::format("PlayerAnimationC on '{}': mainModel '{}' has no {}; not animated",
                           object().path(), mainModel->path(), what));
}

AnimationController* PlayerAnimationC::controllerOf() {
  AnimationController* found = mainModel->getComponent<AnimationController>();
  if (!found) missing("AnimationController");
  return found;
}

ClipPlayer* PlayerAnimationC::clipsOf() {
  ClipPlayer* found = mainModel->getComponent<ClipPlayer>();
  if (!found) missing("ClipPlayer");
  return found;
}

// The WalkInput on this object wins; the player's is asked only when this object has none, and
// with neither there is no sprint.
bool PlayerAnimationC::sprinting() const {
  const WalkInput* input = getComponent<WalkInput>();
  if (!input && player) input = player->getComponent<WalkInput>();
  return input && input->sprint;
}

void PlayerAnimationC::OnStarted() {
  // An unset reference means the character is its own player or its own model. Update dereferences
  // both, so they must be filled before it runs.
  if (!player) player = &object();
  if (!mainModel) mainModel = &object();
  if (b_Animator) {
    if (AnimationController* animator = controllerOf()) animator->speed = runMaxAnimationSpeed;
  } else if (ClipPlayer* clips = clipsOf()) {
    clips->setClipSpeed(run, runMaxAnimationSpeed);
  }
}

// Plays the die clip on the ClipPlayer whatever b_Animator says.
void PlayerAnimationC::AnimPlay() {
  if (ClipPlayer* clips = clipsOf()) clips->Play(die);
}

void PlayerAnimationC::Update() {
  Engine& engine = Engine::current();
  // While time is stopped the last bools or clip stay as they were.
  if (engine.time().timeScale() == 0.f) return;
  AnimationController* animator = b_Animator ? controllerOf() : nullptr;
  ClipPlayer* clips = b_Animator ? nullptr : clipsOf();
  if (animator) {
    animator->SetBool("run", false);
    animator->SetBool("walk", false);
  } else if (clips) {
    // In clip mode this is what an airborne character is left with; on the ground one of the
    // cross-fades below follows in the same frame.
    clips->CrossFade(run);
  }
  const float v = engine.input().axis("Vertical");
  moveVertical = v;

  const CharacterController* body = player->getComponent<CharacterController>();
  if (!body)
    throw std::runtime_error(fmt::format("player '{}' has no CharacterController", player->path()));
  if (!body->isGrounded()) return;

  // A push of 0.5 is forward, 1 is full and -0.5 is backwards, while 0.005 lies in the dead zone
  // and counts as none.
  const bool forward = v > 0.01f && v < 0.9f;
  const bool full = v > 0.9f;
  const bool backwards = static_cast<double>(v) < -0.01;
  if (animator) {
    // Sprint matters only at full push: 0.5 walks even with sprint held, and 1 with sprint keeps
    // the walk bool but raises the animator speed from 1 to kSprintSpeed.
    if (forward || backwards || (full && !sprinting())) {
      animator->SetBool("walk", true);
      animator->speed = 1.f;
    } else if (full) {
      animator->SetBool("walk", true);
      animator->speed = kSprintSpeed;
    } else {
      animator->SetBool("idle", true);
    }
  } else if (clips) {
    if (forward || (full && !sprinting()))
      clips->CrossFade(walk);
    else if (full)
      clips->CrossFade(run);
    else
      clips->CrossFade(idle);
  }
}

}  // namespace hs
