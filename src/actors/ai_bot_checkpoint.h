#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class AnimationController;
class AI_Bot_Patrol;

// A trigger zone on a bot's route: the first bot to reach it changes gait, stops, turns, plays
// an action, switches objects, advances the route and may complete the level. It fires once.
class AI_Bot_Checkpoint final : public Component {
  HS_COMPONENT(AI_Bot_Checkpoint)
 public:
  Handle<SceneObject> bot;
  std::string ActionAnim;
  Handle<SceneObject> Nextchkpoint;
  bool enable_objects = false;
  std::vector<Handle<SceneObject>> On_objects;
  float On_time = 1.f;
  bool disable_objects = false;
  std::vector<Handle<SceneObject>> Off_objects;
  float Off_time = 1.f;
  bool success = false;
  Handle<SceneObject> Player;
  bool need_to_change_position = false;
  Handle<SceneObject> Bot_spawn_position;
  bool lookat = false;
  Handle<SceneObject> lookatobject;
  bool forcestop = false;
  bool rotation = false;
  Handle<SceneObject> rot_obj;
  bool runon_checkpoint = false;
  bool modelschange = false;
  Handle<SceneObject> model;
  bool tray = false;

  void CheckPointTask();
  void wait_for_animation();
  void on();
  void off();
  void next_waypoint();
  void LevelComplete();

  void OnTriggerEnter(Collider& other) override;
  void LateUpdate() override;

 private:
  AI_Bot_Patrol& patrolOf(SceneObject& walker) const;
  AnimationController& modelAnimator(SceneObject& walker) const;
  bool arrived_ = false;
};

}  // namespace hs
