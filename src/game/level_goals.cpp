#include "game/level_goals.h"

#include "actors/car_ai.h"
#include "actors/car_enable_disable.h"
#include "game/game_manager.h"
#include "game/level_scripting/checkpoint.h"
#include "game/level_scripting/level_finisher.h"
#include "platform/physics/colliders.h"
#include "tasks/kitchen_task.h"
#include "tasks/on_destination_triggers_task.h"
#include "tasks/pick_drop.h"
#include "tasks/sit_with_chair.h"
#include "tasks/task_manager.h"

namespace hs {
namespace {

// A seat for another character is not a place the player is asked to go.
bool isPlayerSeat(const Component* c) {
  const auto* seat = dynamic_cast<const SitWithChair*>(c);
  return seat && seat->PlayerSit;
}

// The zone kinds that advance a level when the player enters them. A new kind of zone joins
// the list when it is built.
bool advancesOnEntry(const SceneObject& object) {
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    const Component* c = component.get();
    if (dynamic_cast<const TaskManager*>(c) || dynamic_cast<const Checkpoint*>(c) ||
        dynamic_cast<const LevelFinisher*>(c) || isPlayerSeat(c) ||
        dynamic_cast<const CarEnableDisable*>(c) || dynamic_cast<const PickDrop*>(c))
      return true;
    // The end of a followed car's route: where she must still be with it.
    if (const auto* routeEnd = dynamic_cast<const CarAI*>(c); routeEnd && routeEnd->follow)
      return true;
    // A destination zone is the player's goal only when it does something for her; the ones
    // family members walk to are theirs.
    if (const auto* destination = dynamic_cast<const OnDestinationTriggersTask*>(c))
      if (destination->dressShow || destination->dressChange || destination->reportShow)
        return true;
    // A place task stays after the player has been in it; it is a goal until entered.
    const auto* place = dynamic_cast<const KitchenTask*>(c);
    if (place && place->markerShown()) return true;
  }
  return false;
}

bool hasTrigger(const SceneObject& object) {
  for (const auto& component : object.components()) {
    const auto* collider = dynamic_cast<const Collider*>(component.get());
    if (collider && collider->isTrigger && collider->enabled()) return true;
  }
  return false;
}

void collect(const SceneObject& object, std::vector<SceneObject*>& out) {
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  if (isGoalZone(object)) out.push_back(const_cast<SceneObject*>(&object));
  for (const Transform* child : object.transform().children()) collect(child->object(), out);
}

}  // namespace

bool isGoalZone(const SceneObject& object) {
  return hasTrigger(object) && advancesOnEntry(object);
}

std::vector<SceneObject*> levelGoals(const GameManager& game) {
  std::vector<SceneObject*> out;
  if (const LevelManager* level = game.levelManager.get()) collect(level->object(), out);
  return out;
}

}  // namespace hs
