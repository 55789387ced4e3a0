/*
 * Drives a car along a route by writing the throttle, steering and braking of the CarController on
 * the same object. Each Update first moves on from a waypoint that has been reached, then steers
 * for the current one and sets the pedals for the speed wanted there, so both work on the same
 * waypoint. The route's positions are copied into points_ when it is loaded, so a waypoint moved
 * later has no effect until the next load. Route distances and corner angles ignore height.
 */
#include "platform/vehicle/car_ai_control.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/vehicle/car_controller.h"

namespace hs {

namespace {

glm::vec2 flat(const glm::vec3& v) {
  return {v.x, v.z};
}

// Degrees between the way in and the way out of a corner, 0 for straight on.
float turnAngle(const glm::vec3& from, const glm::vec3& corner, const glm::vec3& to) {
  const glm::vec2 in = flat(corner - from), out = flat(to - corner);
  const float lengths = glm::length(in) * glm::length(out);
  // Two points in the same place give no direction, so the corner counts as straight on and the
  // division by zero is avoided.
  if (lengths < 1e-6f) return 0.f;
  // Rounding can push the cosine just past 1, where acos would give NaN, hence the clamp.
  return glm::degrees(std::acos(std::clamp(glm::dot(in, out) / lengths, -1.f, 1.f)));
}

}  // namespace

void CarRoute::Reflect(Reflector<CarRoute>& r) {
  r.field("waypoints", &CarRoute::waypoints);
}
HS_DEFINE_COMPONENT(CarRoute)

std::vector<glm::vec3> CarRoute::points() const {
  std::vector<glm::vec3> out;
  if (!waypoints.empty()) {
    for (const auto& w : waypoints)
      if (w) out.push_back(w->transform().position());
    // A list with entries is used even when all its slots are empty; the children are a fallback
    // for an empty list only.
    return out;
  }
  for (const Transform* child : transform().children()) out.push_back(child->position());
  return out;
}

void CarAIControl::Reflect(Reflector<CarAIControl>& r) {
  r.field("waypointsContainer", &CarAIControl::waypointsContainer)
      .field("speed", &CarAIControl::speed)
      .field("cornerSpeed", &CarAIControl::cornerSpeed)
      .field("reachDistance", &CarAIControl::reachDistance)
      .field("stopDistance", &CarAIControl::stopDistance)
      .field("loop", &CarAIControl::loop)
      .field("waypointIndex", &CarAIControl::waypointIndex)
      .field("arrived", &CarAIControl::arrived);
}
HS_DEFINE_COMPONENT(CarAIControl)

CarController* CarAIControl::car() const {
  return object().getComponent<CarController>();
}

void CarAIControl::loadRoute() {
  // Remembered even when null, so Update reloads only on a change and does not log the same
  // missing route every frame.
  loaded_ = waypointsContainer.get();
  points_ = loaded_ ? loaded_->points() : std::vector<glm::vec3>{};
  if (points_.empty())
    Log::error("CarAIControl on '" + object().path() + "': waypointsContainer has no waypoints");
  // The inner max keeps the range valid for an empty route, where the index becomes 0. With 4
  // points an index of 9 becomes 3.
  waypointIndex = std::clamp(waypointIndex, 0, std::max(0, int(points_.size()) - 1));
}

void CarAIControl::OnEnabled() {
  loadRoute();
  arrived = false;
  if (CarController* c = car()) c->userControlled = false;
}

void CarAIControl::OnDisabled() {
  // The commands keep their last values, and userControlled was turned off while driving, so
  // writing them once is enough to hold the brakes on.
  if (CarController* c = car()) {
    c->throttle = 0.f;
    c->steering = 0.f;
    c->braking = 1.f;
  }
}

glm::vec3 CarAIControl::currentTarget() const {
  // Without points the target is the car itself, which gives a steering angle of 0.
  if (points_.empty()) return transform().position();
  return points_[static_cast<size_t>(std::clamp(waypointIndex, 0, int(points_.size()) - 1))];
}

float CarAIControl::wantedSpeed(const glm::vec3& carPosition) const {
  if (arrived || points_.empty()) return 0.f;
  const size_t i = static_cast<size_t>(waypointIndex);
  const float toTarget = glm::length(flat(points_[i] - carPosition));
  const bool last = i + 1 == points_.size() && !loop;
  if (last) {
    // Slow enough to stop by the end, braking at a comfortable 3 m/s².
    const float room = std::max(toTarget - stopDistance, 0.f);
    // With stopDistance 1.5 and the end 7.5 m away, room is 6 and the result is sqrt(36) + 0.5 =
    // 6.5 m/s. The extra 0.5 keeps the car rolling until advance sets `arrived`.
    return std::min(speed, std::sqrt(2.f * 3.f * room) + 0.5f);
  }
  // The remainder makes the first waypoint follow the last one on a looping route.
  const glm::vec3& next = points_[(i + 1) % points_.size()];
  const float turn = std::min(turnAngle(carPosition, points_[i], next), 90.f) / 90.f;
  // A 45 degree turn with speeds 8 and 3.5 gives 5.75; turns of 90 degrees or more give
  // cornerSpeed.
  const float corner = speed + (cornerSpeed - speed) * turn;
  // Down to the corner's speed over the last stretch before it.
  const float approach =
      std::sqrt(corner * corner + 2.f * 3.f * std::max(toTarget - reachDistance, 0.f));
  // With the default settings, a right-angle corner 8 m ahead allows sqrt(3.5² + 6 * 5) = 6.5 m/s.
  return std::min(speed, approach);
}

// A car that swung wide of a waypoint but has crossed the line through it, square to the way
// in, goes on to the next: turning back for it would send the car round in circles.
bool CarAIControl::passed(const glm::vec3& position) const {
  const size_t i = static_cast<size_t>(waypointIndex);
  // The first waypoint has no point before it, so there is no way in to measure against.
  if (i == 0) return false;
  const glm::vec2 corner = flat(points_[i]);
  const glm::vec2 wayIn = corner - flat(points_[i - 1]);
  const glm::vec2 from = flat(position) - corner;
  // A positive dot product means the car is beyond the corner along the way in. The distance
  // limit, 12 m by default, stops a car far off the route from skipping waypoints.
  return glm::length(from) < 4.f * reachDistance && glm::dot(from, wayIn) > 0.f;
}

void CarAIControl::advance(const glm::vec3& position) {
  if (points_.empty() || arrived) return;
  const size_t i = static_cast<size_t>(waypointIndex);
  const float toTarget = glm::length(flat(points_[i] - position));
  const bool last = i + 1 == points_.size();
  // The end of a route that does not loop has its own, tighter distance, and the index stays on
  // the last point.
  if (last && !loop) {
    if (toTarget <= stopDistance) arrived = true;
    return;
  }
  if (toTarget > reachDistance && !passed(position)) return;
  waypointIndex = last ? 0 : waypointIndex + 1;
}

void CarAIControl::steerTowards(CarController& c, const glm::vec3& target) const {
  const glm::vec3 local = glm::inverse(transform().rotation()) * (target - transform().position());
  const float angle = glm::degrees(std::atan2(local.x, local.z));  // positive: to the right
  // At least one degree, so a steering limit of 0 cannot cause a division by zero.
  const float limit = std::max(c.steerLimit(c.forwardSpeed()), 1.f);
  // A target 16 degrees to the right with a limit of 32 gives 0.5; beyond the limit the wheels go
  // to full lock.
  c.steering = std::clamp(angle / limit, -1.f, 1.f);
}

void CarAIControl::holdSpeed(CarController& c, float wanted) const {
  const float speed = c.forwardSpeed();
  if (wanted <= 0.01f) {
    c.throttle = 0.f;
    c.braking = 1.f;
    return;
  }
  const float error = wanted - speed;
  c.throttle = std::clamp(error * 0.5f, 0.f, 1.f);
  // Braking starts only above 1 m/s too fast: 2 m/s over gives 0.6. Between that and the wanted
  // speed both pedals are released and the car rolls.
  c.braking = error < -1.f ? std::clamp(-error * 0.3f, 0.f, 1.f) : 0.f;
}

void CarAIControl::Update() {
  CarController* c = car();
  if (!c) return;
  // Set every frame, because a controller left under user control would overwrite these commands
  // with the player's input.
  c->userControlled = false;
  // A route handed over while driving is driven from its start.
  if (waypointsContainer.get() != loaded_) {
    // The index is reset before loadRoute, which clamps it to the new route.
    waypointIndex = 0;
    arrived = false;
    loadRoute();
  }
  const glm::vec3 position = transform().position();
  advance(position);
  steerTowards(*c, currentTarget());
  holdSpeed(*c, wantedSpeed(position));
}

}  // namespace hs
