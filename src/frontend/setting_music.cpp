/*
 * Keeps three things in step: the panel's controls, the saved settings and the sound service.
 * Opening the panel copies the service's state into the settings and from there into the controls;
 * changing a control goes the other way, to the service and the settings.
 */
#include "frontend/setting_music.h"

#include "game/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/settings/settings_store.h"

namespace hs {

void SettingMusic::Reflect(Reflector<SettingMusic>& r) {
  r.field("SoundCheck", &SettingMusic::SoundCheck)
      .field("VolumeSlider", &SettingMusic::VolumeSlider)
      .op("SetMusic", &SettingMusic::SetMusic)
      .op("SetSound", &SettingMusic::SetSound)
      .op("ShowTarget", &SettingMusic::ShowTarget)
      .op("HideTarget", &SettingMusic::HideTarget);
}
HS_DEFINE_COMPONENT(SettingMusic)

namespace {

SettingsStore& settings() {
  return Engine::current().settings();
}

}  // namespace

// Each time the panel opens it shows what the sound service plays now (without one, the saved
// choice).
void SettingMusic::OnEnabled() {
  SoundManager* sound = SoundManager::Instance.get();
  if (sound) {
    // Saved first so that the controls below read from one place, with or without a service. Mute
    // is the opposite of the saved switch: muted is stored as 0.
    settings().setFloat("MusicOnPref", sound->MusicVoulme());
    settings().setInt("SoundOnPref", sound->SoundMute() ? 0 : 1);
  }
  // Set without notifying, so that filling in the controls does not count as the player changing
  // them.
  VolumeSlider->setValueWithoutNotify(settings().getFloat("MusicOnPref", 1.f));
  const bool effectsOn = settings().getInt("SoundOnPref", 1) == 1;
  SoundCheck->setIsOnWithoutNotify(effectsOn);
  if (sound) sound->SoundMute(!effectsOn);
}

void SettingMusic::SetMusic() {
  const float volume = VolumeSlider->value();
  if (SoundManager::Instance) SoundManager::Instance->MusicVoulme(volume);
  settings().setFloat("MusicOnPref", volume);
}

void SettingMusic::SetSound() {
  const bool on = SoundCheck->isOn();
  settings().setInt("SoundOnPref", on ? 1 : 0);
  if (!SoundManager::Instance) return;
  SoundManager::Instance->SoundMute(!on);
  // Played after the mute is lifted, so the click confirms that effects are on; switching off
  // stays silent.
  if (on) SoundManager::Instance->PlayFX(FXType::ButtonClick);
}

void SettingMusic::ShowTarget(SceneObject* Target) {
  playFX(FXType::ButtonClick);
  if (Target) Target->setActive(true);
}

void SettingMusic::HideTarget(SceneObject* Target) {
  playFX(FXType::ButtonClick);
  if (Target) Target->setActive(false);
}

}  // namespace hs
