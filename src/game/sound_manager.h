#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"

namespace hs {

enum class FXType { ButtonClick = 0, PopupOpen = 1, PopupClose = 2, Success = 3, Fail = 4 };

// Background music in a loop and the interface sounds. The first copy lives for the whole run,
// so the music goes on across scenes; a copy that comes with a later scene removes itself.
class SoundManager final : public Component {
  HS_COMPONENT(SoundManager)
 public:
  Handle<AudioSource> musicAudioSource;
  Handle<AudioSource> fxAudioSource;
  AudioClip backgroundMusic;
  AudioClip buttonClickSound;
  AudioClip popupOpenSound;
  AudioClip popupCloseSound;
  AudioClip successSound;
  AudioClip failSound;

  static inline Handle<SoundManager> instance;
  static inline Handle<SoundManager>& Instance = instance;

  void PlayFX(FXType fXType);
  void PlayOneShot(const AudioClip& clipToPlay, float volumeScale);

  float MusicVoulme() const;
  void MusicVoulme(float volume);
  bool MusicMute() const;
  void MusicMute(bool mute);
  bool SoundMute() const;
  void SoundMute(bool mute);

  void OnCreated() override;
  void OnStarted() override;

 private:
  void restoreSavedChoices();
};

// The effect through the registered sound service, the way buttons play their click. A scene
// without a sound service (a tool, a test of one component) stays silent rather than failing.
void playFX(FXType fXType);

}  // namespace hs
