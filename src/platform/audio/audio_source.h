#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Plays one clip, looped or not, and any number of one-shots, through the engine's backend.
class AudioSource final : public Component {
  HS_COMPONENT(AudioSource)
 public:
  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void setVolume(float volume);
  bool mute() const { return mute_; }
  void setMute(bool mute);

  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.f);
  bool isPlaying() const { return playing_; }

  void OnCreated() override;
  void OnDisabled() override;

 private:
  float level() const;
  void applyLevel();

  float volume_ = 1.f;
  bool mute_ = false;
  bool playing_ = false;
};

}  // namespace hs
