/*
 * Plays looping music through one audio source and short effects through another. Creation
 * registers the first instance, and start-up applies the saved choices before the music begins.
 * Effects arrive either as an enum value, which is mapped to a clip, or as a clip from the caller;
 * both end in the effects source. The volume and mute setters change the live sources and write
 * nothing to the settings store.
 */
#include "game/sound_manager.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/scene/surviving_instance.h"
#include "platform/settings/settings_store.h"

namespace hs {

void SoundManager::Reflect(Reflector<SoundManager>& r) {
  r.field("musicAudioSource", &SoundManager::musicAudioSource)
      .field("fxAudioSource", &SoundManager::fxAudioSource)
      .field("backgroundMusic", &SoundManager::backgroundMusic)
      .field("buttonClickSound", &SoundManager::buttonClickSound)
      .field("popupOpenSound", &SoundManager::popupOpenSound)
      .field("popupCloseSound", &SoundManager::popupCloseSound)
      .field("successSound", &SoundManager::successSound)
      .field("failSound", &SoundManager::failSound)
      .op("PlayFX", &SoundManager::PlayFX);
}
HS_DEFINE_COMPONENT(SoundManager)

void SoundManager::OnCreated() {
  keepFirstInstance(instance, *this);
}

void SoundManager::OnStarted() {
  // A copy that is not the registered instance leaves here, before it could start a second loop of
  // the music.
  if (instance.get() != this) return;
  // Comes before Play, so the music starts at the saved volume.
  restoreSavedChoices();
  musicAudioSource->clip = backgroundMusic;
  musicAudioSource->loop = true;
  musicAudioSource->Play();
}

// The player's sound choice from an earlier run: a volume that is no number 0 to 1 is ignored.
void SoundManager::restoreSavedChoices() {
  const SettingsStore& saved = Engine::current().settings();
  if (saved.hasKey("MusicOnPref")) {
    const float volume = saved.getFloat("MusicOnPref", musicAudioSource->volume());
    // NaN fails both comparisons, so it leaves the volume unchanged just as 1.5 or -0.2 does.
    if (volume >= 0.f && volume <= 1.f) musicAudioSource->setVolume(volume);
  }
  // A stored 1 leaves effects audible and another number mutes them; a missing key keeps the
  // source's own mute state.
  if (saved.hasKey("SoundOnPref")) fxAudioSource->setMute(saved.getInt("SoundOnPref") != 1);
}

void playFX(FXType fXType) {
  if (SoundManager::Instance) SoundManager::Instance->PlayFX(fXType);
}

void SoundManager::PlayFX(FXType fXType) {
  // Stays null for a number outside the enum, such as 7 cast to FXType, which is then logged and
  // plays nothing.
  const AudioClip* clip = nullptr;
  switch (fXType) {
    case FXType::ButtonClick:
      clip = &buttonClickSound;
      break;
    case FXType::PopupOpen:
      clip = &popupOpenSound;
      break;
    case FXType::PopupClose:
      clip = &popupCloseSound;
      break;
    case FXType::Success:
      clip = &successSound;
      break;
    case FXType::Fail:
      clip = &failSound;
      break;
  }
  if (!clip) {
    Log::info(fmt::format("<color=red>Intended Error: </color> FX type {} Not defined",
                          static_cast<int>(fXType)));
    return;
  }
  fxAudioSource->PlayOneShot(*clip, 1.f);
}

void SoundManager::PlayOneShot(const AudioClip& clipToPlay, float volumeScale) {
  fxAudioSource->PlayOneShot(clipToPlay, volumeScale);
}

float SoundManager::MusicVoulme() const {
  return musicAudioSource->volume();
}
void SoundManager::MusicVoulme(float volume) {
  musicAudioSource->setVolume(volume);
}
bool SoundManager::MusicMute() const {
  return musicAudioSource->mute();
}
void SoundManager::MusicMute(bool mute) {
  musicAudioSource->setMute(mute);
}
bool SoundManager::SoundMute() const {
  return fxAudioSource->mute();
}
void SoundManager::SoundMute(bool mute) {
  fxAudioSource->setMute(mute);
}

}  // namespace hs
