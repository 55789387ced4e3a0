/*
 * Seats a character who walks into the trigger and can end the level with it. OnTriggerEnter()
 * accepts the player or a character by name, remembers it in temp and starts SitNow(), which
 * slides the chair, places the sitter, switches the object lists and then plays the sitting
 * animation. sitting_ is raised before the routine starts and lowered when it ends or gives up, so
 * one sit-down runs at a time.
 */
#include "tasks/sit_with_chair.h"

#include <fmt/format.h>

#include "actors/nav_mesh_test.h"
#include "actors/player_animation_c.h"
#include "actors/player_move.h"
#include "game/game_manager.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/walk_input.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/colliders.h"
#include "tasks/chair_back.h"

namespace hs {

void SitWithChair::Reflect(Reflector<SitWithChair>& r) {
  r.field("anim", &SitWithChair::anim)
      .field("temp", &SitWithChair::temp)
      .field("SittingOnChair", &SitWithChair::SittingOnChair)
      .field("Chair", &SitWithChair::Chair)
      .field("SitterName", &SitWithChair::SitterName)
      .field("PlayerSit", &SitWithChair::PlayerSit)
      .field("SittingPosition", &SitWithChair::SittingPosition)
      .field("levelFinish", &SitWithChair::levelFinish)
      .field("Enables", &SitWithChair::Enables)
      .field("Disables", &SitWithChair::Disables)
      .op("EnableObjects", &SitWithChair::EnableObjects)
      .op("DisableObjects", &SitWithChair::DisableObjects);
}
HS_DEFINE_COMPONENT(SitWithChair)

void SitWithChair::EnableObjects() {
  for (const auto& item : Enables) item->setActive(true);
}

void SitWithChair::DisableObjects() {
  for (const auto& item : Disables) item->setActive(false);
}

// A missing animator is logged and returned as null; callers then skip the animation and the
// sit-down goes on.
AnimationController* SitWithChair::animatorOf(SceneObject& sitter) const {
  AnimationController* animator = sitter.getComponent<AnimationController>();
  if (!animator)
    Log::error(fmt::format("SitWithChair on '{}': '{}' has no AnimationController", object().path(),
                           sitter.path()));
  return animator;
}

void SitWithChair::OnTriggerEnter(Collider& other) {
  if (sitting_ || object().destroyRequested()) return;
  SceneObject& arriving = other.object();
  if (PlayerSit) {
    // The tag is tested first so that nothing without it reaches admit(), which can postpone her
    // entry until OnTriggerStay().
    if (!arriving.compareTag("Player") || !held_.admit(other)) return;
    temp = &arriving;
    if (AnimationController* animator = animatorOf(arriving)) animator->SetBool("walk", false);
    GameManager::Instance->joystick->setActive(false);
  } else {
    if (arriving.name() != SitterName) return;
    temp = &arriving;
    if (AnimationController* animator = animatorOf(arriving)) animator->SetBool("walk", false);
  }
  sitting_ = true;
  startRoutine(SitNow());
}

void SitWithChair::OnTriggerStay(Collider& other) {
  if (held_.release(other)) OnTriggerEnter(other);
}

void SitWithChair::OnTriggerExit(Collider& other) {
  held_.exited(other);
}

Routine SitWithChair::SitNow() {
  // With a Chair the sitter is placed after 1 s and animated at 1.5 s; without one, at once and at
  // 0.5 s.
  if (Chair) {
    if (ChairBack* slide = Chair->getComponent<ChairBack>())
      slide->setEnabled(true);
    else
      Log::error(fmt::format("SitWithChair on '{}': 'Chair' '{}' has no ChairBack", object().path(),
                             Chair->path()));
    co_await WaitSeconds{1.f};
  }
  SceneObject* sitter = temp.get();
  if (!sitter) {
    // The sitter went away while the chair slid.
    sitting_ = false;
    co_return;
  }
  if (PlayerSit)
    seatPlayer();
  else
    seatOther(*sitter);
  EnableObjects();
  DisableObjects();
  co_await WaitSeconds{0.5f};
  // The sitter is looked up again since it may have gone during the wait. For a player's seat it
  // is the GameManager's player, the same object seatPlayer() placed.
  sitter = PlayerSit ? GameManager::Instance->player.get() : temp.get();
  if (sitter)
    if (AnimationController* animator = animatorOf(*sitter)) animator->Play(anim);
  if (levelFinish) GameManager::Instance->LevelComplete();
  sitting_ = false;
  if (PlayerSit) Engine::current().destroy(object());
}

// Animation, movement and input all go off so that they do not drive her away from the seat or out
// of the pose. Nothing here turns them on again.
void SitWithChair::seatPlayer() {
  SceneObject& player = *GameManager::Instance->player;
  player.transform().copyPose(SittingPosition->transform());
  if (auto* animation = player.getComponent<PlayerAnimationC>()) animation->setEnabled(false);
  if (auto* move = player.getComponent<PlayerMove>()) move->setEnabled(false);
  if (auto* input = player.getComponent<WalkInput>()) input->setEnabled(false);
}

void SitWithChair::seatOther(SceneObject& sitter) {
  sitter.transform().copyPose(SittingPosition->transform());
  if (auto* agent = sitter.getComponent<NavAgent>()) agent->setEnabled(false);
  if (auto* walker = sitter.getComponent<NavMeshTest>()) walker->setEnabled(false);
}

}  // namespace hs
