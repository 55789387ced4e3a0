/*
 * Turns a component's clip, loop, volume and mute settings into calls on the engine's audio
 * backend. Play and Stop keep a playing flag, and level changes are forwarded only while it is
 * set. A change made earlier reaches the backend as the starting level of the next Play.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"

namespace hs {

void AudioSource::Reflect(Reflector<AudioSource>& r) {
  r.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .property("volume", &AudioSource::volume, &AudioSource::setVolume)
      .property("mute", &AudioSource::mute, &AudioSource::setMute)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop);
}
HS_DEFINE_COMPONENT(AudioSource)

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  applyLevel();
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  applyLevel();
}

float AudioSource::level() const {
  // Muting leaves volume_ alone, so unmuting brings the earlier level back: 0.8 gives 0 while
  // muted, then 0.8 again.
  return mute_ ? 0.f : volume_;
}

void AudioSource::applyLevel() {
  if (playing_) Engine::current().audio().setVolume(clip, level());
}

void AudioSource::Play() {
  if (clip.empty()) return;
  playing_ = true;
  Engine::current().audio().play(clip, level(), loop);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  Engine::current().audio().stop(clip);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (oneShot.empty() || !isActiveAndEnabled()) return;
  Engine::current().audio().playOneShot(oneShot, level() * volumeScale);
}

void AudioSource::OnCreated() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisabled() {
  Stop();
}

}  // namespace hs
