#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// The overlay map: centred on a tracked transform, showing markers.
class Minimap final : public Component {
  HS_COMPONENT(Minimap)
 public:
  Handle<SceneObject> target;
  std::vector<Handle<SceneObject>> markers;
};

}  // namespace hs
