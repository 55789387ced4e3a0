/*
 * Steers a navigation agent towards one waypoint at a time and keeps the walk or run animation in
 * step with it. Start-up resolves the agent and the model's animator, which the frame update then
 * uses without testing them. Each frame sends the current waypoint's position if it has changed,
 * then compares the ground distance to set the gait. Nothing here advances wp_no: other code
 * writes it, and the next frame picks up the new goal.
 */
#include "actors/ai_bot_patrol.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/animation/animation_controller.h"
#include "platform/navigation/nav_agent.h"

namespace hs {

void AI_Bot_Patrol::Reflect(Reflector<AI_Bot_Patrol>& r) {
  r.field("agent", &AI_Bot_Patrol::agent)
      .field("animator", &AI_Bot_Patrol::animator)
      .field("MainModel", &AI_Bot_Patrol::MainModel)
      .field("stoping_distance", &AI_Bot_Patrol::stoping_distance)
      .field("wp_no", &AI_Bot_Patrol::wp_no)
      .field("waypoints", &AI_Bot_Patrol::waypoints)
      .field("run", &AI_Bot_Patrol::run)
      .field("tray", &AI_Bot_Patrol::tray)
      .field("start", &AI_Bot_Patrol::start);
}
HS_DEFINE_COMPONENT(AI_Bot_Patrol)

void AI_Bot_Patrol::OnCreated() {
  Instance = this;
}

void AI_Bot_Patrol::OnStarted() {
  agent = getComponent<NavAgent>();
  agent->stoppingDistance = stoping_distance;
  SceneObject& model = *MainModel;
  animator = model.getComponent<AnimationController>();
  if (!animator)
    throw std::runtime_error(
        fmt::format("MainModel '{}' has no AnimationController", model.path()));
  if (tray) animator->SetBool("tray", true);
}

const SceneObject& AI_Bot_Patrol::currentWaypoint() const {
  // The sign is tested before the cast, because a negative index would turn into a huge size_t.
  // With three waypoints, 0 to 2 pass and 3 throws.
  if (wp_no < 0 || static_cast<size_t>(wp_no) >= waypoints.size())
    throw std::runtime_error(
        fmt::format("wp_no {} is outside the {} waypoints", wp_no, waypoints.size()));
  return *waypoints[static_cast<size_t>(wp_no)];
}

void AI_Bot_Patrol::Update() {
  if (start) {
    const glm::vec3 goal = currentWaypoint().transform().position();
    // The agent plans a path each time it is given a destination: only a moved one is sent.
    if (!hasSent_ || goal != sent_) {
      agent->SetDestination(goal);
      sent_ = goal;
      hasSent_ = true;
    }
  }
  // An empty route is accepted only while start is false; with start set, the lookup above has
  // already thrown.
  if (waypoints.empty()) return;
  const glm::vec3 gap = currentWaypoint().transform().position() - transform().position();
  const float d = glm::length(glm::vec2(gap.x, gap.z));
  const char* gait = run ? "run" : "walk";
  // With a stopping distance of 0.5, a gap of up to 0.52 counts as arrived. A bot that is short of
  // its goal but not started keeps the gait flag it had.
  if (d <= stoping_distance + kArrivalSlack)
    animator->SetBool(gait, false);
  else if (start)
    animator->SetBool(gait, true);
}

}  // namespace hs
