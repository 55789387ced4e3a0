#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class NavMesh;

// Walks its object along the navigation mesh to a destination: the path is planned on the
// mesh, the object moves along it in Update at `speed` (speeding up and braking at
// `acceleration`), turns towards where it goes at `angularSpeed` and stays on the mesh surface,
// `baseOffset` above it. A disabled agent stands where it is and keeps its destination. It waits
// while someone who is not walking an agent (the player, a character standing about) is in its
// way; agents do not wait for each other, so two of them never wait on each other for good.
class NavAgent final : public Component {
  HS_COMPONENT(NavAgent)
 public:
  float speed = 3.5f;
  float angularSpeed = 360.f;  // degrees per second
  float acceleration = 8.f;    // 0 or less: full speed at once
  float stoppingDistance = 0.f;
  float radius = 0.4f;
  float height = 1.8f;
  float baseOffset = 0.f;
  bool isStopped = false;  // stands, keeping its path

  // Plans a path to the reachable mesh point nearest `target` (a target off the mesh is
  // warned about once per agent). False if there is no mesh or no path from here.
  bool SetDestination(const glm::vec3& target);
  // Where the agent is going: the mesh point it walks to once a path is planned.
  glm::vec3 destination() const;
  // Along the path; 0 once arrived or with no path.
  float remainingDistance() const;
  bool hasPath() const;
  glm::vec3 velocity() const { return isActiveAndEnabled() ? velocity_ : glm::vec3(0.f); }
  // Puts the agent at the mesh point nearest `position`, keeping its destination.
  void Warp(const glm::vec3& position);
  // Forgets the destination and the path.
  void ResetPath();
  // The corners still ahead, the next first.
  std::vector<glm::vec3> pathCorners() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void Update() override;

 private:
  static NavMesh* mesh();
  bool attach(NavMesh& mesh, const glm::vec3& worldPosition);
  bool replan(NavMesh& mesh);
  void arrive();
  void place();
  void turnTowards(const glm::vec3& direction, float dt);
  bool someoneInTheWay(const glm::vec3& toward, float reach) const;
  bool movedElsewhere() const;

  glm::vec3 target_{0.f};  // as asked
  glm::vec3 end_{0.f};     // on the mesh
  bool hasTarget_ = false;
  bool planned_ = false;
  bool needsPlan_ = false;
  bool arrived_ = false;
  bool warnedOffMesh_ = false;

  std::vector<glm::vec3> corners_;
  size_t next_ = 0;
  glm::vec3 onMesh_{0.f};  // the agent's point on the mesh surface
  glm::vec3 placed_{0.f};  // where it last put its object
  uint64_t poly_ = 0;
  uint64_t generation_ = 0;
  float currentSpeed_ = 0.f;
  glm::vec3 velocity_{0.f};
};

}  // namespace hs
