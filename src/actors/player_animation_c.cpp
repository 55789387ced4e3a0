#include "actors/player_animation_c.h"

namespace hs {

void PlayerAnimationC::Reflect(Reflector<PlayerAnimationC>&) {}
HS_DEFINE_COMPONENT(PlayerAnimationC)

}  // namespace hs
