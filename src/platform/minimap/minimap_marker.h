#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// A marker that belongs to the object it sits on (a level zone): the minimap shows it while
// the component is enabled and its object active, so the marker hides with its zone, and the
// zone can hide it on its own by disabling the component.
class MinimapMarker final : public Component {
  HS_COMPONENT(MinimapMarker)
 public:
  Color color{0.95f, 0.55f, 0.1f, 1.f};

  // Every marker shown now in the current engine, in the order they appeared.
  static std::vector<const MinimapMarker*> shown();

  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace hs
