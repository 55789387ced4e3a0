/*
 * Applies one character's settings to shared parts of the scene: a dress texture to its material,
 * its framing values to the orbit camera and the minimap, and one of two capsule shapes to its
 * controller. The dress is set at start and on request, the rest only on request. The level index
 * and the map come from the GameManager instance, which must exist before they are needed.
 */
#include "actors/player_manager.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/game_manager.h"
#include "game/saved_ints.h"
#include "platform/core/engine.h"
#include "platform/minimap/minimap.h"
#include "platform/settings/settings_store.h"

namespace hs {

void PlayerManager::Reflect(Reflector<PlayerManager>& r) {
  r.field("mainCamera", &PlayerManager::mainCamera)
      .field("height", &PlayerManager::height)
      .field("distance", &PlayerManager::distance)
      .field("target", &PlayerManager::target)
      .field("lookAt", &PlayerManager::lookAt)
      .field("mom", &PlayerManager::mom)
      .field("playerMaterial", &PlayerManager::playerMaterial)
      .field("playerTexture", &PlayerManager::playerTexture)
      .field("texture_Num", &PlayerManager::texture_Num)
      .field("main", &PlayerManager::main)
      .op("DressChange", &PlayerManager::DressChange)
      .op("cameraSetting", &PlayerManager::cameraSetting)
      .op("ColliderValueChange", &PlayerManager::ColliderValueChange)
      .op("ColliderOriginalValue", &PlayerManager::ColliderOriginalValue);
}
HS_DEFINE_COMPONENT(PlayerManager)

void PlayerManager::OnStarted() {
  DressChange();
}

void PlayerManager::DressChange() {
  // A character without dress textures keeps the look it was made with.
  if (playerTexture.empty()) return;
  const int level = GameManager::Instance->levelID;
  int dress = 0;
  // The saved dress counts only when mom is set and the level index is 2 to 5; otherwise
  // texture_Num decides. With three textures a saved 7 reads as 2.
  if (mom && level >= 2 && level <= 5) {
    // A saved choice the character has no texture for reads as the nearest one it has.
    dress = readSavedInt(Engine::current().settings(), "Dress", 0, 0,
                         static_cast<int>(playerTexture.size()) - 1);
  } else {
    if (level < 0 || static_cast<size_t>(level) >= texture_Num.size())
      throw std::runtime_error(fmt::format("texture_Num has no entry for level index {} ({} given)",
                                           level, texture_Num.size()));
    dress = texture_Num[static_cast<size_t>(level)];
  }
  // Needed for the texture_Num path, whose entries are not clamped: with three textures an entry
  // of 3 is refused here.
  if (dress < 0 || static_cast<size_t>(dress) >= playerTexture.size())
    throw std::runtime_error(fmt::format("dress {} is not one of the {} playerTexture entries",
                                         dress, playerTexture.size()));
  playerMaterial->mainTexture = playerTexture[static_cast<size_t>(dress)];
}

void PlayerManager::cameraSetting() {
  SceneObject& camera = mainCamera->object();
  OrbitCamera* orbit = camera.getComponent<OrbitCamera>();
  if (!orbit)
    throw std::runtime_error(fmt::format("mainCamera '{}' has no OrbitCamera", camera.path()));
  orbit->targetHeight = height;
  orbit->distance = distance;
  orbit->target = target;
  // The orbit camera is already set by now, so a map without a Minimap throws with the camera
  // changed and the minimap untouched.
  SceneObject& map = *GameManager::Instance->Map;
  Minimap* minimap = map.getComponent<Minimap>();
  if (!minimap) throw std::runtime_error(fmt::format("Map '{}' has no Minimap", map.path()));
  minimap->target = target;
}

void PlayerManager::ColliderValueChange() {
  if (!mom) return;
  // Moves the centre 0.9 forward and widens the radius from 0.29 to 1.1; the centre's height stays
  // at 1.58.
  main->center = {0.f, 1.58f, 0.9f};
  main->radius = 1.1f;
}

void PlayerManager::ColliderOriginalValue() {
  if (!mom) return;
  // Writes fixed numbers, not values remembered from before the change, so they have to match the
  // capsule the controller is set up with.
  main->center = {0.f, 1.58f, 0.f};
  main->radius = 0.29f;
}

}  // namespace hs
