#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// The overlay map: centred on a tracked transform, showing the markers that are active (a
// level zone hides its marker by deactivating it) and every shown MinimapMarker, which belongs
// to its zone and hides with it.
class Minimap final : public Component {
  HS_COMPONENT(Minimap)
 public:
  Handle<SceneObject> target;
  std::vector<Handle<SceneObject>> markers;
  float range = 25.f;             // world units from the centre to the map's edge
  bool rotateWithTarget = false;  // the map turns so the target always faces up
  // Where the player must go now, set by the game every frame (not a scene field): shown on
  // the map like the markers, and in the world by a ring and an arrow.
  std::vector<Handle<SceneObject>> goals;

  struct Blip {
    SceneObject* marker;
    glm::vec2 offset;  // on the map: -1..1 from the centre, +y up; clamped to the edge
    bool atEdge;       // farther than `range`: pinned to the rim
    bool goal;         // one of `goals` rather than a placed marker
    Color color{0.95f, 0.55f, 0.1f, 1.f};
  };
  // The shown markers and goals as the map draws them this frame; empty while nothing is tracked.
  std::vector<Blip> blips() const;
  // The tracked point, or nothing when the reference is empty.
  const SceneObject* tracked() const { return target.get(); }
};

}  // namespace hs
