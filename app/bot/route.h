#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/core/handle.h"

namespace hs {

class NavMesh;
class SceneObject;

// How far from a zone's centre, across the floor, a walker stands inside it.
float zoneReach(const SceneObject& zone);

// A walk along the navigation mesh to one goal zone.
class Route {
 public:
  // The shortest walk to whichever of `goals` is nearest by path; nullopt if the mesh reaches
  // none of them.
  static std::optional<Route> toNearest(const NavMesh& mesh, const glm::vec3& from,
                                        const std::vector<SceneObject*>& goals);

  SceneObject* goal() const { return goal_.get(); }
  // The corner to walk at now: the first one not yet reached; past the last, the zone itself.
  glm::vec3 nextCorner(const glm::vec3& position);
  // The distance left along the path from `position`.
  float remaining(const glm::vec3& position) const;

 private:
  Handle<SceneObject> goal_;
  std::vector<glm::vec3> corners_;
  size_t next_ = 0;
};

}  // namespace hs
