#include "actors/player_move.h"

namespace hs {

void PlayerMove::Reflect(Reflector<PlayerMove>&) {}
HS_DEFINE_COMPONENT(PlayerMove)

}  // namespace hs
