#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

namespace hs {

// Where audio sources send their sound. Window mode plays it; headless runs record it.
class AudioBackend {
 public:
  struct Event {
    enum Kind { Play, Stop, OneShot, Volume } kind;
    std::string clip;
    float volume;
    bool loop;
  };
  virtual ~AudioBackend() = default;
  virtual void play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(const AudioClip& clip) = 0;
  virtual void playOneShot(const AudioClip& clip, float volume) = 0;
  // A looped or playing clip's new level, so a slider or a mute is heard at once.
  virtual void setVolume(const AudioClip& clip, float volume) = 0;
  // Everything playing holds still (the application is in the background) or goes on.
  virtual void pauseAll(bool paused) = 0;
};

// The headless backend: plays nothing, remembers what it was asked.
class RecordingAudioBackend final : public AudioBackend {
 public:
  void play(const AudioClip& clip, float volume, bool loop) override {
    events.push_back({Event::Play, clip.name, volume, loop});
  }
  void stop(const AudioClip& clip) override {
    events.push_back({Event::Stop, clip.name, 0.f, false});
  }
  void playOneShot(const AudioClip& clip, float volume) override {
    events.push_back({Event::OneShot, clip.name, volume, false});
  }
  void setVolume(const AudioClip& clip, float volume) override {
    events.push_back({Event::Volume, clip.name, volume, false});
  }
  void pauseAll(bool pause) override { paused = pause; }
  std::vector<Event> events;
  bool paused = false;
};

}  // namespace hs
