/*
 * Switches a level zone's objects in two stages: the opening lists when the component starts, and
 * a further list when LevelStartOk is called. The remaining fields are plain data that this code
 * exposes by name and leaves to others to read or set; LevelFinisher, for one, sets car when a
 * level is finished by car.
 */
#include "game/level_manager.h"

namespace hs {

void LevelManager::Reflect(Reflector<LevelManager>& r) {
  r.field("playerPosition", &LevelManager::playerPosition)
      .field("cutscene", &LevelManager::cutscene)
      .field("Level_Enables", &LevelManager::Level_Enables)
      .field("Level_Disables", &LevelManager::Level_Disables)
      .field("strtOk_Enables", &LevelManager::strtOk_Enables)
      .field("InstructionAtStart", &LevelManager::InstructionAtStart)
      .field("levelStatement", &LevelManager::levelStatement)
      .field("levelWinStatement", &LevelManager::levelWinStatement)
      .field("levelDeclinedStatement", &LevelManager::levelDeclinedStatement)
      .field("back", &LevelManager::back)
      .field("forwad", &LevelManager::forwad)
      .field("rotate", &LevelManager::rotate)
      .field("left", &LevelManager::left)
      .field("right", &LevelManager::right)
      .field("car", &LevelManager::car)
      .field("dad", &LevelManager::dad)
      .op("Enables", &LevelManager::Enables)
      .op("Disables", &LevelManager::Disables)
      .op("LevelStartOk", &LevelManager::LevelStartOk);
}
HS_DEFINE_COMPONENT(LevelManager)

void LevelManager::OnStarted() {
  // Enabling comes first, so an object named in both lists ends up inactive.
  Enables();
  Disables();
}

void LevelManager::Enables() {
  for (const auto& o : Level_Enables) o->setActive(true);
}

void LevelManager::Disables() {
  for (const auto& o : Level_Disables) o->setActive(false);
}

// OnStarted does not call this; the strtOk_Enables objects stay as they are until the operation is
// invoked.
void LevelManager::LevelStartOk() {
  for (const auto& o : strtOk_Enables) o->setActive(true);
}

}  // namespace hs
