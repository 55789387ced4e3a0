#pragma once

#include <string_view>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// Activates or deactivates every listed object in order. An empty slot is a scene mistake: it
// is logged with the owner and the slot, and the rest of the list still switches, so one bad
// entry cannot stall a level.
void switchObjects(const Component& owner, std::string_view field,
                   const std::vector<Handle<SceneObject>>& objects, bool active);

}  // namespace hs
