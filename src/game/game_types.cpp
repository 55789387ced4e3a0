#include "game/game_types.h"

namespace hs {

void registerGameTypes() {}

}  // namespace hs
