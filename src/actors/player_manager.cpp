#include "actors/player_manager.h"

namespace hs {

void PlayerManager::Reflect(Reflector<PlayerManager>& r) {
  r.field("mainCamera", &PlayerManager::mainCamera)
      .field("height", &PlayerManager::height)
      .field("distance", &PlayerManager::distance)
      .field("target", &PlayerManager::target)
      .field("lookAt", &PlayerManager::lookAt)
      .field("mom", &PlayerManager::mom)
      .field("texture_Num", &PlayerManager::texture_Num)
      .field("main", &PlayerManager::main);
}
HS_DEFINE_COMPONENT(PlayerManager)

}  // namespace hs
