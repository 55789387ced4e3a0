#include "platform/platform_types.h"

#include "platform/audio/audio_source.h"
#include "platform/ui/widgets.h"

namespace hs {

void registerPlatformTypes() {
  TypeRegistry& types = TypeRegistry::shared();
  types.add<Canvas>();
  types.add<UiRect>();
  types.add<Image>();
  types.add<Text>();
  types.add<Button>();
  types.add<Toggle>();
  types.add<Slider>();
  types.add<AudioSource>();
}

}  // namespace hs
