#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class AnimationController;
class NavAgent;

// Walks a bot along its waypoints, one at a time: the route advances only when a checkpoint
// on it says so (AI_Bot_Checkpoint).
class AI_Bot_Patrol final : public Component {
  HS_COMPONENT(AI_Bot_Patrol)
 public:
  static inline Handle<AI_Bot_Patrol> Instance;

  Handle<NavAgent> agent;
  Handle<AnimationController> animator;
  Handle<SceneObject> MainModel;
  float stoping_distance = 0.f;
  int wp_no = 0;
  std::vector<Handle<SceneObject>> waypoints;
  bool run = false;
  bool tray = false;
  bool start = false;

  // The agent halts right at its stopping distance, standing on the mesh surface a little above
  // the floor: arrival is judged on the ground plane, with this much slack.
  static constexpr float kArrivalSlack = 0.02f;

  void OnCreated() override;
  void OnStarted() override;
  void Update() override;

 private:
  const SceneObject& currentWaypoint() const;
  glm::vec3 sent_{0.f};
  bool hasSent_ = false;
};

}  // namespace hs
