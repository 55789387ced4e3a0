#include "game/game_types.h"

#include "actors/player_animation_c.h"
#include "actors/player_manager.h"
#include "actors/player_move.h"
#include "ads/ad_load.h"
#include "ads/ad_management.h"
#include "ads/analytics.h"
#include "frontend/loading_script.h"
#include "game/fader.h"
#include "game/game_manager.h"
#include "game/level_manager.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "game/win_camera.h"
#include "story/chat_box.h"
#include "story/cut_scene.h"

namespace hs {

void registerGameTypes() {
  TypeRegistry& types = TypeRegistry::shared();
  types.add<GameManager>();
  types.add<LevelManager>();
  types.add<ScoreManager>();
  types.add<CLProgress>();
  types.add<Fader>();
  types.add<SoundManager>();
  types.add<WinCamera>();
  types.add<AdLoad>();
  types.add<AdManagement>();
  types.add<Analytics>();
  types.add<LoadingScript>();
  types.add<ChatBox>();
  types.add<PlayerManager>();
  types.add<PlayerMove>();
  types.add<PlayerAnimationC>();
  types.add<CutScene>();
}

}  // namespace hs
