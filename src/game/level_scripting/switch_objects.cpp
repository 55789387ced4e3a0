/*
 * Walks a list of handles, switching the objects that resolve and logging the slots that do not.
 */
#include "game/level_scripting/switch_objects.h"

#include <fmt/format.h>

#include "platform/core/log.h"

namespace hs {

void switchObjects(const Component& owner, std::string_view field,
                   const std::vector<Handle<SceneObject>>& objects, bool active) {
  for (size_t i = 0; i < objects.size(); ++i) {
    if (SceneObject* o = objects[i].get()) {
      o->setActive(active);
      continue;
    }
    // Slots count from zero: 'startEnables[2]' is the third entry.
    Log::error(fmt::format("{} on '{}': '{}[{}]' is empty; skipped", owner.type().name,
                           owner.object().path(), field, i));
  }
}

}  // namespace hs
