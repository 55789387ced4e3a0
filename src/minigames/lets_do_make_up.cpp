#include "minigames/lets_do_make_up.h"

#include "platform/core/log.h"

namespace hs {

void LetsDoMakeUp::Reflect(Reflector<LetsDoMakeUp>& r) {
  r.op("MakeUp", &LetsDoMakeUp::MakeUp);
}
HS_DEFINE_COMPONENT(LetsDoMakeUp)

void LetsDoMakeUp::MakeUp() {
  ++opened;
  Log::info("LetsDoMakeUp: the make-up panel is opened on '" + object().path() + "'");
}

}  // namespace hs
