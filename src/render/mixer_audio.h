#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

struct Mix_Chunk;

namespace hs {
class ContentFiles;
}

namespace hs::render {

// Plays audio sources through SDL2_mixer: clips are the content's <clip>.wav or .ogg (also looked
// for under sounds/), read and decoded on first use. A clip without a file stays silent (noted
// once).
class MixerAudioBackend final : public AudioBackend {
 public:
  ~MixerAudioBackend() override;
  void play(const AudioClip& clip, float volume, bool loop) override;
  void stop(const AudioClip& clip) override;
  void playOneShot(const AudioClip& clip, float volume) override;
  void setVolume(const AudioClip& clip, float volume) override;
  void pauseAll(bool paused) override;

 private:
  friend std::unique_ptr<AudioBackend> openAudio(std::shared_ptr<const ContentFiles>, std::string&);
  explicit MixerAudioBackend(std::shared_ptr<const ContentFiles> files)
      : files_(std::move(files)) {}
  Mix_Chunk* chunk(const std::string& name);
  int start(const AudioClip& clip, float volume, bool loop);
  // The channels still playing `clip` for a source (a finished one may carry another sound now).
  std::vector<int> liveChannels(const std::string& name);

  std::shared_ptr<const ContentFiles> files_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;          // null: no file
  std::unordered_map<std::string, std::vector<int>> channels_;  // clips played by sources
};

// The sound device through SDL2_mixer. Where SDL's dummy audio driver is chosen (tests, CI,
// headless runs) the recording backend, with the reason in `note`; where a device should be there
// but cannot be opened, the recording backend too, so the game plays on silently, after one
// warning in the log (and `note` stays empty).
std::unique_ptr<AudioBackend> openAudio(std::shared_ptr<const ContentFiles> files,
                                        std::string& note);

}  // namespace hs::render
