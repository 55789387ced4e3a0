/*
 * Dresses a car for the current level, using the GameManager's levelID as an index into two lists.
 * Start-up switches on the level's objects, then lets its material_Num entry pick a paint. Both
 * steps are also registered as operations, and neither tests for a GameManager itself, so one must
 * exist before they are called.
 */
#include "actors/car_manager.h"

#include <fmt/format.h>

#include "actors/car_paint.h"
#include "actors/level_entry.h"
#include "game/game_manager.h"
#include "game/level_scripting/switch_objects.h"

namespace hs {

void CarManager::EnableObjects::Reflect(Reflector<EnableObjects>& r) {
  r.field("objects", &EnableObjects::objects);
}

void CarManager::Reflect(Reflector<CarManager>& r) {
  r.field("carRenderer", &CarManager::carRenderer)
      .field("carMaterial", &CarManager::carMaterial)
      .field("material_Num", &CarManager::material_Num)
      .field("enableObjects", &CarManager::enableObjects)
      .op("ONObjects", &CarManager::ONObjects)
      .op("MaterialChange", &CarManager::MaterialChange);
}
HS_DEFINE_COMPONENT(CarManager)

void CarManager::OnStarted() {
  if (!GameManager::Instance) return;  // a car outside the game scene keeps its scene look
  ONObjects();
  MaterialChange();
}

void CarManager::ONObjects() {
  const int level = GameManager::Instance->levelID;
  if (const auto* entry =
          levelEntry(*this, "enableObjects", enableObjects, level, reportedObjects_))
    switchObjects(*this, "enableObjects", entry->objects, true);
}

void CarManager::MaterialChange() {
  const int level = GameManager::Instance->levelID;
  const int* paint = levelEntry(*this, "material_Num", material_Num, level, reportedPaint_);
  if (!paint) return;
  // The entry is an index into carMaterial: with material_Num 2, 0 and level index 0, slot 2 is
  // worn. A negative, too large or empty slot leaves the present paint on.
  if (*paint < 0 || static_cast<size_t>(*paint) >= carMaterial.size() ||
      !carMaterial[static_cast<size_t>(*paint)]) {
    Log::warning(
        fmt::format("CarManager on '{}': material_Num {} for level index {} names no "
                    "paint of the {} in carMaterial",
                    object().path(), *paint, level, carMaterial.size()));
    return;
  }
  paintCar(*carRenderer, *carMaterial[static_cast<size_t>(*paint)]);
}

}  // namespace hs
