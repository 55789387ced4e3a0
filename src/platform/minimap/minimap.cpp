/*
 * Turns world positions into points on a round map centred on the target. The blips are rebuilt on
 * each call from the placed markers, the shown MinimapMarkers and the goals, all through one
 * projection.
 */
#include "platform/minimap/minimap.h"

#include <cmath>

#include "platform/minimap/minimap_marker.h"

namespace hs {

void Minimap::Reflect(Reflector<Minimap>& r) {
  r.field("target", &Minimap::target)
      .field("markers", &Minimap::markers)
      .field("range", &Minimap::range)
      .field("rotateWithTarget", &Minimap::rotateWithTarget);
}
HS_DEFINE_COMPONENT(Minimap)

std::vector<Minimap::Blip> Minimap::blips() const {
  std::vector<Blip> out;
  const SceneObject* centre = target.get();
  // This also keeps the division by range below from meeting zero.
  if (!centre || range <= 0.f) return out;
  const glm::vec3 origin = centre->transform().position();
  float cosYaw = 1.f, sinYaw = 0.f;
  if (rotateWithTarget) {
    const glm::vec3 f = centre->transform().forward();
    // Yaw is zero facing +z. Facing +x it is 90 degrees, and an object 10 units along +x then
    // lands at (0, 10), straight up.
    const float yaw = std::atan2(f.x, f.z);
    cosYaw = std::cos(yaw);
    sinYaw = std::sin(yaw);
  }
  auto placeOne = [&](SceneObject& marker, bool goal, Color color) {
    const glm::vec3 d = marker.transform().position() - origin;
    // World x/z onto map x/y (north = +z up); turned back by the target's yaw if asked.
    glm::vec2 p{d.x * cosYaw - d.z * sinYaw, d.x * sinYaw + d.z * cosYaw};
    p /= range;
    const float length = glm::length(p);
    const bool atEdge = length > 1.f;
    // Dividing by the length keeps the bearing: with range 25, something 50 units east gives (2,
    // 0) and is pinned at (1, 0).
    if (atEdge) p /= length;
    out.push_back({&marker, p, atEdge, goal, color});
  };
  auto place = [&](const std::vector<Handle<SceneObject>>& list, bool goal) {
    for (const Handle<SceneObject>& handle : list)
      if (SceneObject* marker = handle.get(); marker && marker->activeInHierarchy())
        placeOne(*marker, goal, Blip{}.color);
  };
  place(markers, false);
  for (const MinimapMarker* zoneMarker : MinimapMarker::shown())
    placeOne(zoneMarker->object(), false, zoneMarker->color);
  place(goals, true);
  return out;
}

}  // namespace hs
