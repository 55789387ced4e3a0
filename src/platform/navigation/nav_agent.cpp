/*
 * Moves an object along corners planned on the navigation mesh. Update drives it: it ties the
 * object to a mesh polygon, plans if a plan is owed, picks a speed, walks the corners and sets the
 * object above the mesh point reached. The polygon, the mesh generation and the last placed
 * position belong together; when one no longer fits, the agent attaches again and plans from where
 * it now stands. A polygon of 0 means it is not attached.
 */
#include "platform/navigation/nav_agent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/navmesh.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"

namespace hs {
namespace {

// A mesh point this close to the target counts as the target: the mesh keeps an agent's
// radius from walls and floats a little above the floor.
constexpr float kOnMeshHorizontal = 0.5f;
// An object moved by more than this since the agent placed it was moved by someone else.
constexpr float kMovedTolerance = 1e-3f;
// Path length left that counts as none; ten times this is the last sliver walked in one go.
constexpr float kArrived = 1e-3f;
// How far ahead of itself an agent looks for someone standing in its way.
constexpr float kLookAhead = 0.3f;

float horizontal(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void NavAgent::Reflect(Reflector<NavAgent>& r) {
  r.field("speed", &NavAgent::speed)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .field("acceleration", &NavAgent::acceleration)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .field("radius", &NavAgent::radius)
      .field("height", &NavAgent::height)
      .field("baseOffset", &NavAgent::baseOffset)
      .field("isStopped", &NavAgent::isStopped)
      .op("ResetPath", &NavAgent::ResetPath);
}
HS_DEFINE_COMPONENT(NavAgent)

NavMesh* NavAgent::mesh() {
  return Engine::exists() ? NavMesh::of(Engine::current()) : nullptr;
}

bool NavAgent::movedElsewhere() const {
  return glm::length(transform().position() - placed_) > kMovedTolerance;
}

// Ties the agent to the mesh near a position without moving the object. On failure the polygon
// stays 0, so the next Update tries again. With the default radius and height the extents passed
// to the search are 2 on each axis.
bool NavAgent::attach(NavMesh& mesh, const glm::vec3& worldPosition) {
  generation_ = mesh.generation();
  poly_ = 0;
  const glm::vec3 feet = worldPosition - glm::vec3(0.f, baseOffset, 0.f);
  auto found = mesh.locate(
      feet, {std::max(2.f, radius * 4.f), std::max(2.f, height), std::max(2.f, radius * 4.f)});
  if (!found) return false;
  poly_ = found->first;
  onMesh_ = found->second;
  // From here on the agent answers for where its object is; the next Update puts it on the mesh.
  placed_ = worldPosition;
  return true;
}

// Drops the old path before anything can fail, so a refused destination never leaves the agent
// walking to the previous one. The target is kept even when this returns false.
bool NavAgent::SetDestination(const glm::vec3& target) {
  target_ = target;
  hasTarget_ = true;
  arrived_ = false;
  planned_ = false;
  corners_.clear();
  next_ = 0;
  NavMesh* m = mesh();
  if (!m || !m->ready()) {
    if (m) m->warnNoMesh();
    needsPlan_ = true;  // a mesh that comes later gets the plan
    return false;
  }
  return replan(*m);
}

// Clears the owed plan first, so a failed search is not repeated every frame; Update asks again
// only after attaching anew.
bool NavAgent::replan(NavMesh& m) {
  needsPlan_ = false;
  planned_ = false;
  corners_.clear();
  next_ = 0;
  if (poly_ == 0 || generation_ != m.generation() || movedElsewhere())
    if (!attach(m, transform().position())) return false;
  auto plan = m.plan(onMesh_, target_);
  if (!plan) return false;
  planned_ = true;
  end_ = plan->end;
  corners_ = std::move(plan->corners);
  // Walking heads for the second corner first, so a plan with a single corner counts as no path.
  next_ = 1;
  // The height slack is looser than the sideways one: at height 1.8, a target 1.5 above the end
  // point passes quietly, one 2 above it is reported.
  if (!warnedOffMesh_ && (plan->partial || horizontal(end_, target_) > kOnMeshHorizontal ||
                          std::abs(end_.y - target_.y) > std::max(height, 1.f))) {
    warnedOffMesh_ = true;
    Log::warning(fmt::format(
        "NavAgent on '{}': destination ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh; "
        "going to the nearest reachable point ({:.2f}, {:.2f}, {:.2f})",
        object().path(), target_.x, target_.y, target_.z, end_.x, end_.y, end_.z));
  }
  return true;
}

glm::vec3 NavAgent::destination() const {
  if (!hasTarget_) return transform().position();
  return planned_ ? end_ + glm::vec3(0.f, baseOffset, 0.f) : target_;
}

bool NavAgent::hasPath() const {
  return planned_ && !arrived_ && next_ < corners_.size();
}

// Adds the leg from the agent to the next corner and the legs between later corners: 2 to the next
// corner and 3 beyond it make 5.
float NavAgent::remainingDistance() const {
  if (!hasPath()) return 0.f;
  float total = glm::length(corners_[next_] - onMesh_);
  for (size_t i = next_ + 1; i < corners_.size(); ++i)
    total += glm::length(corners_[i] - corners_[i - 1]);
  return total;
}

std::vector<glm::vec3> NavAgent::pathCorners() const {
  if (!hasPath()) return {};
  return {corners_.begin() + static_cast<std::ptrdiff_t>(next_), corners_.end()};
}

void NavAgent::ResetPath() {
  hasTarget_ = false;
  planned_ = false;
  needsPlan_ = false;
  arrived_ = false;
  corners_.clear();
  next_ = 0;
  currentSpeed_ = 0.f;
  velocity_ = glm::vec3(0.f);
}

// Without a usable mesh the object still goes to the exact position, and the zeroed polygon makes
// Update attach it later. An agent that had already arrived does not set off again.
void NavAgent::Warp(const glm::vec3& position) {
  currentSpeed_ = 0.f;
  velocity_ = glm::vec3(0.f);
  NavMesh* m = mesh();
  if (!m || !m->ready() || !attach(*m, position)) {
    transform().setPosition(position);
    placed_ = position;
    poly_ = 0;
    return;
  }
  place();
  if (hasTarget_ && !arrived_) replan(*m);
}

void NavAgent::OnEnabled() {
  // Where it stood while disabled may not be where it was placed; Update finds out.
  currentSpeed_ = 0.f;
}

void NavAgent::OnDisabled() {
  currentSpeed_ = 0.f;
  velocity_ = glm::vec3(0.f);
}

// The corners are kept; the arrived flag alone makes hasPath() false.
void NavAgent::arrive() {
  arrived_ = true;
  currentSpeed_ = 0.f;
  velocity_ = glm::vec3(0.f);
}

void NavAgent::place() {
  const glm::vec3 p = onMesh_ + glm::vec3(0.f, baseOffset, 0.f);
  if (p != transform().position()) transform().setPosition(p);
  // Read back rather than copied from p, so that a difference introduced by the transform is not
  // taken for a move by someone else.
  placed_ = transform().position();
}

void NavAgent::turnTowards(const glm::vec3& direction, float dt) {
  if (direction.x * direction.x + direction.z * direction.z < 1e-10f) return;
  const glm::vec3 forward = transform().forward();
  const float current = std::atan2(forward.x, forward.z);
  const float wanted = std::atan2(direction.x, direction.z);
  // Brings the turn into half a circle either way: from 170 to -170 degrees the raw difference is
  // -340, and this makes it 20.
  float delta = std::remainder(wanted - current, 2.f * glm::pi<float>());
  const float limit = glm::radians(std::max(angularSpeed, 0.f)) * dt;
  delta = std::clamp(delta, -limit, limit);
  if (delta != 0.f)
    transform().setRotation(glm::angleAxis(delta, glm::vec3(0, 1, 0)) * transform().rotation());
}

// Casts a sphere at half height along the walking direction, a little slimmer than the agent so
// that brushing past does not count. Enabled agents are let through; a disabled one blocks like
// anyone else.
bool NavAgent::someoneInTheWay(const glm::vec3& toward, float reach) const {
  const PhysicsWorld* world = PhysicsWorld::of(Engine::current());
  glm::vec3 flat(toward.x, 0.f, toward.z);
  if (!world || glm::length(flat) < 1e-5f) return false;
  flat = glm::normalize(flat);
  const glm::vec3 chest = transform().position() + glm::vec3(0.f, 0.5f * height, 0.f);
  const QueryFilter people{.staticGeometry = false, .moving = true, .ignore = &object()};
  const auto hit = world->sphereCast(chest, std::max(radius * 0.8f, 0.05f), flat, reach, people);
  if (!hit) return false;
  const SceneObject& other = hit->collider->object();
  if (const NavAgent* walker = other.getComponent<NavAgent>();
      walker && walker->isActiveAndEnabled())
    return false;
  // Someone it already touches counts only if they stand ahead, not behind or beside it.
  const glm::vec3 toOther = other.transform().position() - transform().position();
  return hit->distance > 0.f || glm::dot(glm::vec3(toOther.x, 0.f, toOther.z), flat) > 0.f;
}

void NavAgent::Update() {
  NavMesh* m = mesh();
  if (!m || !m->ready()) {
    velocity_ = glm::vec3(0.f);
    if (m && hasTarget_ && !arrived_) m->warnNoMesh();
    return;
  }
  // A rebuilt mesh makes the stored polygon useless, and an object moved from outside no longer
  // stands where the path expects it, so both lead to a fresh attach and plan.
  if (poly_ == 0 || generation_ != m->generation() || movedElsewhere()) {
    if (!attach(*m, transform().position())) {
      velocity_ = glm::vec3(0.f);
      return;
    }
    place();
    needsPlan_ = needsPlan_ || (hasTarget_ && !arrived_);
  }
  if (needsPlan_) replan(*m);

  const float dt = Engine::current().time().deltaTime();
  // Cleared before the early returns below, so an agent that stands this frame reports no
  // velocity.
  velocity_ = glm::vec3(0.f);
  if (isStopped || !hasPath() || dt <= 0.f) {
    currentSpeed_ = 0.f;
    return;
  }
  // Measured to the stopping point, not to the end of the path; the braking and the step length
  // both rely on this.
  const float toStop = remainingDistance() - std::max(stoppingDistance, 0.f);
  if (toStop <= kArrived) {
    arrive();
    return;
  }

  // The braking cap is the speed that can still be shed in the distance left: at acceleration 8
  // with 0.25 to go it is sqrt(2 * 8 * 0.25) = 2.
  if (acceleration > 0.f) {
    currentSpeed_ = std::min(std::max(speed, 0.f), currentSpeed_ + acceleration * dt);
    // Brake so as to stand still where it stops.
    currentSpeed_ = std::min(currentSpeed_, std::sqrt(2.f * acceleration * toStop));
  } else {
    currentSpeed_ = std::max(speed, 0.f);
  }
  // The path is kept while waiting, and the agent speeds up from rest once the way is clear.
  if (someoneInTheWay(corners_[next_] - onMesh_, currentSpeed_ * dt + kLookAhead)) {
    currentSpeed_ = 0.f;
    return;
  }
  float budget = std::min(currentSpeed_ * dt, toStop);
  // Braking alone never quite gets there; the last sliver is walked at once.
  if (toStop - budget < kArrived * 10.f) budget = toStop;

  const glm::vec3 before = onMesh_;
  // One frame may pass several corners: with a budget of 0.5 and a corner 0.2 away, the remaining
  // 0.3 is spent on the next leg.
  while (budget > 1e-6f && next_ < corners_.size()) {
    const glm::vec3 corner = corners_[next_];
    const float d = glm::length(corner - onMesh_);
    const bool reaches = d <= budget;
    const glm::vec3 goal = reaches ? corner : onMesh_ + (corner - onMesh_) * (budget / d);
    auto moved = m->moveAlong(poly_, onMesh_, goal);
    if (!moved) {
      poly_ = 0;  // the mesh under it is gone; attach again next frame
      break;
    }
    poly_ = moved->first;
    onMesh_ = moved->second;
    if (!reaches) break;
    budget -= d;
    ++next_;
  }
  place();
  // Taken from the ground really covered, so it can be lower than the chosen speed.
  velocity_ = (onMesh_ - before) / dt;
  turnTowards(onMesh_ - before, dt);
  // Checked again after the step, so arrival shows in the same frame.
  if (remainingDistance() - std::max(stoppingDistance, 0.f) <= kArrived) arrive();
}

}  // namespace hs
