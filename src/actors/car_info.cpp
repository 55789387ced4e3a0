/*
 * Decodes a saved number into a car model and a paint, then installs that car as the GameManager's
 * Car. Start-up does it all in order: decode, paint, activate and place the car, pass on its seat
 * zone, and remove this component. A number that leads to no listed model ends the work early and
 * leaves the GameManager's Car as it was.
 */
#include "actors/car_info.h"

#include <fmt/format.h>

#include "actors/car_paint.h"
#include "game/game_manager.h"
#include "game/level_scripting/checkpoint.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/settings_store.h"

namespace hs {

void CarInfo::Car::Reflect(Reflector<Car>& r) {
  r.field("carObject", &Car::carObject)
      .field("carSit", &Car::carSit)
      .field("carRenderer", &Car::carRenderer)
      .field("carMaterial", &Car::carMaterial);
}

void CarInfo::Reflect(Reflector<CarInfo>& r) {
  r.field("car", &CarInfo::car)
      .field("CheckPoint", &CarInfo::CheckPoint)
      .field("carSit", &CarInfo::carSit);
}
HS_DEFINE_COMPONENT(CarInfo)

std::optional<CarInfo::Choice> CarInfo::choiceFor(int saved) {
  // Indexed by the saved value, each pair being model, then colour: 3 gives model 1 in colour 1,
  // and 4 gives model 0 in colour 1. The sequence follows no formula, and reordering it would
  // change the car that an existing save stands for.
  static constexpr Choice kChoices[6] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}, {2, 1}};
  if (saved < 0 || saved > 5) return std::nullopt;
  return kChoices[saved];
}

void CarInfo::OnStarted() {
  const int saved = Engine::current().settings().getInt("Car", 0);
  const auto choice = choiceFor(saved);
  if (!choice) return;
  if (static_cast<size_t>(choice->model) >= car.size()) {
    Log::warning(
        fmt::format("CarInfo on '{}': saved \"Car\" {} needs car model {}, and {} are given",
                    object().path(), saved, choice->model, car.size()));
    return;
  }
  const Car& model = car[static_cast<size_t>(choice->model)];
  // A missing colour costs only the paint: the car keeps its own look and is still placed.
  if (static_cast<size_t>(choice->colour) < model.carMaterial.size() &&
      model.carMaterial[static_cast<size_t>(choice->colour)])
    paintCar(*model.carRenderer, *model.carMaterial[static_cast<size_t>(choice->colour)]);
  else
    Log::warning(fmt::format("CarInfo on '{}': car model {} has no colour {}", object().path(),
                             choice->model, choice->colour));
  GameManager& game = *GameManager::Instance;
  game.Car = model.carObject;
  SceneObject& chosen = *model.carObject;
  chosen.setActive(true);
  chosen.transform().setPosition(transform().position());
  chosen.transform().setRotation(transform().rotation());
  if (CheckPoint) {
    // Which seat zone comes next depends on the chosen model, so the checkpoint's target is filled
    // in here.
    if (auto* checkpoint = CheckPoint->getComponent<Checkpoint>())
      checkpoint->nextCheckpoint = model.carSit;
    else
      Log::error(fmt::format("CarInfo on '{}': CheckPoint '{}' has no Checkpoint", object().path(),
                             CheckPoint->path()));
  }
  if (carSit) model.carSit->setActive(true);
  object().removeComponent(*this);
}

}  // namespace hs
