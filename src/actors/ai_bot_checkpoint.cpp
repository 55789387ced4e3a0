/*
 * Runs what happens when a patrolling bot reaches a checkpoint. The trigger picks the object to
 * act on, and CheckPointTask applies gait, stop and rotation to it. Without an action animation
 * the patrol moves to its next waypoint at once; with one, delayed calls play it, switch objects
 * and then advance the patrol. Separately, arrival activates the next checkpoint or, at the last
 * one, schedules the level's end. From arrival on, LateUpdate can keep the bot facing a target.
 */
#include "actors/ai_bot_checkpoint.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/ai_bot_patrol.h"
#include "actors/player_animation_c.h"
#include "game/game_manager.h"
#include "platform/animation/animation_controller.h"
#include "platform/physics/colliders.h"

namespace hs {

// The delayed calls name their methods by string, and those strings match the ops registered here;
// rename both together.
void AI_Bot_Checkpoint::Reflect(Reflector<AI_Bot_Checkpoint>& r) {
  r.field("bot", &AI_Bot_Checkpoint::bot)
      .field("ActionAnim", &AI_Bot_Checkpoint::ActionAnim)
      .field("Nextchkpoint", &AI_Bot_Checkpoint::Nextchkpoint)
      .field("enable_objects", &AI_Bot_Checkpoint::enable_objects)
      .field("On_objects", &AI_Bot_Checkpoint::On_objects)
      .field("On_time", &AI_Bot_Checkpoint::On_time)
      .field("disable_objects", &AI_Bot_Checkpoint::disable_objects)
      .field("Off_objects", &AI_Bot_Checkpoint::Off_objects)
      .field("Off_time", &AI_Bot_Checkpoint::Off_time)
      .field("success", &AI_Bot_Checkpoint::success)
      .field("Player", &AI_Bot_Checkpoint::Player)
      .field("need_to_change_position", &AI_Bot_Checkpoint::need_to_change_position)
      .field("Bot_spawn_position", &AI_Bot_Checkpoint::Bot_spawn_position)
      .field("lookat", &AI_Bot_Checkpoint::lookat)
      .field("lookatobject", &AI_Bot_Checkpoint::lookatobject)
      .field("forcestop", &AI_Bot_Checkpoint::forcestop)
      .field("rotation", &AI_Bot_Checkpoint::rotation)
      .field("rot_obj", &AI_Bot_Checkpoint::rot_obj)
      .field("runon_checkpoint", &AI_Bot_Checkpoint::runon_checkpoint)
      .field("modelschange", &AI_Bot_Checkpoint::modelschange)
      .field("model", &AI_Bot_Checkpoint::model)
      .field("tray", &AI_Bot_Checkpoint::tray)
      .op("CheckPointTask", &AI_Bot_Checkpoint::CheckPointTask)
      .op("wait_for_animation", &AI_Bot_Checkpoint::wait_for_animation)
      .op("on", &AI_Bot_Checkpoint::on)
      .op("off", &AI_Bot_Checkpoint::off)
      .op("next_waypoint", &AI_Bot_Checkpoint::next_waypoint)
      .op("LevelComplete", &AI_Bot_Checkpoint::LevelComplete);
}
HS_DEFINE_COMPONENT(AI_Bot_Checkpoint)

namespace {

AnimationController& animatorOf(SceneObject& holder) {
  AnimationController* found = holder.getComponent<AnimationController>();
  if (!found)
    throw std::runtime_error(fmt::format("'{}' has no AnimationController", holder.path()));
  return *found;
}

}  // namespace

AI_Bot_Patrol& AI_Bot_Checkpoint::patrolOf(SceneObject& walker) const {
  AI_Bot_Patrol* patrol = walker.getComponent<AI_Bot_Patrol>();
  if (!patrol) throw std::runtime_error(fmt::format("'{}' has no AI_Bot_Patrol", walker.path()));
  return *patrol;
}

// The animator sits on the patrol's MainModel, not on the walker, so the walker needs an
// AI_Bot_Patrol with that model set.
AnimationController& AI_Bot_Checkpoint::modelAnimator(SceneObject& walker) const {
  return animatorOf(*patrolOf(walker).MainModel);
}

void AI_Bot_Checkpoint::OnTriggerEnter(Collider& other) {
  SceneObject& arriving = other.object();
  if (!arriving.compareTag("AI_Bot")) return;
  // With modelschange the later steps act on the substitute model instead of the object that
  // arrived, so that model must have the components they look up.
  bot = modelschange ? model.get() : &arriving;
  arrived_ = true;
  CheckPointTask();
  // It fires once.
  if (BoxCollider* box = getComponent<BoxCollider>()) box->setEnabled(false);
  // This does not wait for the action: the next checkpoint is live while the animation is still
  // pending here.
  if (Nextchkpoint)
    Nextchkpoint->setActive(true);
  else
    invoke("LevelComplete", 3.f);
}

void AI_Bot_Checkpoint::CheckPointTask() {
  SceneObject& walker = *bot;
  if (runon_checkpoint) {
    AnimationController& animator = modelAnimator(walker);
    animator.SetBool("walk", false);
    animator.SetBool("run", true);
    patrolOf(walker).run = true;
  }
  // Coming after the run block, this wins when both flags are set: both gaits end up false and the
  // patrol is disabled.
  if (forcestop) {
    AnimationController& animator = modelAnimator(walker);
    animator.SetBool("run", false);
    animator.SetBool("walk", false);
    patrolOf(walker).setEnabled(false);
  }
  if (rotation) walker.transform().setRotation(rot_obj->transform().rotation());
  // Objects are switched on and off only along with an action animation; with ActionAnim empty,
  // On_time and Off_time go unused.
  if (!ActionAnim.empty()) {
    invoke("wait_for_animation", 1.f);
    invoke("on", On_time);
    invoke("off", Off_time);
    return;
  }
  next_waypoint();
}

// Runs at delay 1 after arrival and queues next_waypoint at 1 more, so the patrol advances at 2,
// ahead of a LevelComplete queued at 3. Here the bot itself must carry the AnimationController,
// unlike in CheckPointTask.
void AI_Bot_Checkpoint::wait_for_animation() {
  SceneObject& walker = *bot;
  animatorOf(walker).Play(ActionAnim);
  if (Player) {
    PlayerAnimationC* animation = Player->getComponent<PlayerAnimationC>();
    if (!animation)
      throw std::runtime_error(fmt::format("Player '{}' has no PlayerAnimationC", Player->path()));
    animatorOf(*animation->mainModel).Play("PickRightHand");
  }
  if (need_to_change_position) walker.transform().copyPose(Bot_spawn_position->transform());
  if (tray) animatorOf(walker).SetBool("tray", false);
  invoke("next_waypoint", 1.f);
}

// Advances the shared patrol instance, whichever object bot refers to. The index stops at the last
// waypoint: with five, it climbs to 4 and stays. The cast to int makes an empty list compare
// against -1, where unsigned arithmetic would wrap to a huge limit.
void AI_Bot_Checkpoint::next_waypoint() {
  AI_Bot_Patrol& patrol = *AI_Bot_Patrol::Instance;
  if (patrol.wp_no < static_cast<int>(patrol.waypoints.size()) - 1) ++patrol.wp_no;
}

void AI_Bot_Checkpoint::on() {
  if (!enable_objects) return;
  for (const Handle<SceneObject>& o : On_objects) o->setActive(true);
}

void AI_Bot_Checkpoint::off() {
  if (!disable_objects) return;
  for (const Handle<SceneObject>& o : Off_objects) o->setActive(false);
}

// Reached only from a checkpoint with no successor; if success is off, the level is not completed
// from here.
void AI_Bot_Checkpoint::LevelComplete() {
  if (success) GameManager::Instance->LevelComplete();
}

// The arrival flag matters because bot is also a reflected field and may be set before anything
// arrives. The target's position is read anew on each call, so a moving target is followed.
void AI_Bot_Checkpoint::LateUpdate() {
  if (!arrived_ || !lookat) return;
  if (SceneObject* walker = bot.get())
    walker->transform().lookAt(lookatobject->transform().position());
}

}  // namespace hs
