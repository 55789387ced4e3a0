#pragma once

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The sound settings of a settings panel: the music volume and the effects switch, applied to
// the sound service at once and saved; and showing or hiding any panel with a click.
class SettingMusic final : public Component {
  HS_COMPONENT(SettingMusic)
 public:
  Handle<Toggle> SoundCheck;
  Handle<Slider> VolumeSlider;

  void SetMusic();
  void SetSound();
  void ShowTarget(SceneObject* Target);
  void HideTarget(SceneObject* Target);

  void OnEnabled() override;
};

}  // namespace hs
