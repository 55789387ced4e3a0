#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class CarController;

// A route for computer-driven cars: the listed waypoints in order or, when none are listed,
// the children of its object in order.
class CarRoute final : public Component {
  HS_COMPONENT(CarRoute)
 public:
  std::vector<Handle<SceneObject>> waypoints;

  // The route's points in the world; empty slots are left out.
  std::vector<glm::vec3> points() const;
};

// The computer driver: drives the CarController on its object along `waypointsContainer` at
// `speed`,
// slowing for the turns ahead and braking to a stop at the route's end (or going round again
// when `loop`). Enabling it starts the drive from the current waypoint; disabled, it leaves
// the car braking.
class CarAIControl final : public Component {
  HS_COMPONENT(CarAIControl)
 public:
  // The route; a placing marker hands one over by this name.
  Handle<CarRoute> waypointsContainer;
  float speed = 8.f;          // metres a second on the straight
  float cornerSpeed = 3.5f;   // through a right-angle turn
  float reachDistance = 3.f;  // a waypoint this near counts as passed
  float stopDistance = 1.5f;  // the end of the route is reached this near
  bool loop = false;
  // Run time.
  int waypointIndex = 0;
  bool arrived = false;

  // Where the driver is heading, and the speed it wants there, from where the car is now.
  glm::vec3 currentTarget() const;
  float wantedSpeed(const glm::vec3& carPosition) const;

  void OnEnabled() override;
  void Update() override;
  void OnDisabled() override;

 private:
  CarController* car() const;
  bool passed(const glm::vec3& position) const;
  void advance(const glm::vec3& position);
  void steerTowards(CarController& car, const glm::vec3& target) const;
  void holdSpeed(CarController& car, float wanted) const;

  void loadRoute();

  std::vector<glm::vec3> points_;
  const CarRoute* loaded_ = nullptr;
};

}  // namespace hs
