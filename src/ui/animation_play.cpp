#include "ui/animation_play.h"

namespace hs {

void AnimationPlay::Reflect(Reflector<AnimationPlay>&) {}
HS_DEFINE_COMPONENT(AnimationPlay)

}  // namespace hs
