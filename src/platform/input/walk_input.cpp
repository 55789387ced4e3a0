#include "platform/input/walk_input.h"

namespace hs {

void WalkInput::Reflect(Reflector<WalkInput>& r) {
  r.field("sprint", &WalkInput::sprint);
}
HS_DEFINE_COMPONENT(WalkInput)

}  // namespace hs
