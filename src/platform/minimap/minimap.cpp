#include "platform/minimap/minimap.h"

namespace hs {

void Minimap::Reflect(Reflector<Minimap>& r) {
  r.field("target", &Minimap::target).field("markers", &Minimap::markers);
}
HS_DEFINE_COMPONENT(Minimap)

}  // namespace hs
