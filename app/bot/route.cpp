/*
 * Plans a walk over the navigation mesh and follows it corner by corner. Route::toNearest asks for
 * a plan to each goal and keeps the shortest, with zoneReach helping to decide whether a plan that
 * stops short still counts. After that, next_ marks the progress: nextCorner moves it forward and
 * remaining measures from it, so a distance is as current as the last nextCorner call.
 */
#include "bot/route.h"

#include <algorithm>
#include <limits>

#include "platform/core/object.h"
#include "platform/navigation/navmesh.h"
#include "platform/physics/colliders.h"

namespace hs {
namespace {

constexpr float kCornerReached = 0.35f;

// Height is left out, so a walker whose origin sits above the mesh can still reach a corner.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

float pathLength(const std::vector<glm::vec3>& corners) {
  float length = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

}  // namespace

// Takes the widest enabled trigger on the zone object, or 0.5 if there is none. A box counts by
// its shorter side: 4 by 2 at scale 1.5 gives 2 * 0.5 * 1.5 = 1.5.
float zoneReach(const SceneObject& zone) {
  const glm::mat4& world = zone.transform().worldMatrix();
  const float flatScale =
      std::min(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[2])));
  float reach = 0.f;
  for (const auto& component : zone.components()) {
    const auto* collider = dynamic_cast<const Collider*>(component.get());
    if (!collider || !collider->isTrigger || !collider->enabled()) continue;
    if (const auto* box = dynamic_cast<const BoxCollider*>(collider))
      reach = std::max(reach, std::min(box->size.x, box->size.z) * 0.5f * flatScale);
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(collider))
      reach = std::max(reach, sphere->radius * flatScale);
    else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(collider))
      reach = std::max(reach, capsule->radius * flatScale);
  }
  return reach > 0.f ? reach : 0.5f;
}

std::optional<Route> Route::toNearest(const NavMesh& mesh, const glm::vec3& from,
                                      const std::vector<SceneObject*>& goals) {
  std::optional<Route> best;
  float bestLength = std::numeric_limits<float>::max();
  for (SceneObject* goal : goals) {
    const glm::vec3 at = goal->transform().position();
    const std::optional<NavMesh::Plan> plan = mesh.plan(from, at);
    if (!plan || plan->corners.empty()) continue;
    // A zone over furniture cannot be stood in, but walking up to its edge (a walker is half a
    // metre wide) enters its trigger.
    if (plan->partial && flatDistance(plan->end, at) > zoneReach(*goal) + 0.5f) continue;
    const float length = pathLength(plan->corners);
    // On a tie the earlier goal stays.
    if (length >= bestLength) continue;
    bestLength = length;
    Route route;
    route.goal_ = goal;
    route.corners_ = plan->corners;
    best = std::move(route);
  }
  return best;
}

glm::vec3 Route::nextCorner(const glm::vec3& position) {
  // One call can pass several corners, and next_ never goes back, even if the walker is pushed
  // away again.
  while (next_ < corners_.size() && flatDistance(corners_[next_], position) < kCornerReached)
    ++next_;
  if (next_ < corners_.size()) return corners_[next_];
  // Past the path's end: into the zone, whose centre may be off the mesh.
  return goal_ ? goal_->transform().position() : position;
}

float Route::remaining(const glm::vec3& position) const {
  if (next_ >= corners_.size())
    return goal_ ? flatDistance(goal_->transform().position(), position) : 0.f;
  // With 2 m to the next corner and legs of 3 m and 4 m after it, 9 m are left.
  float length = flatDistance(corners_[next_], position);
  for (size_t i = next_ + 1; i < corners_.size(); ++i)
    length += glm::distance(corners_[i - 1], corners_[i]);
  return length;
}

}  // namespace hs
