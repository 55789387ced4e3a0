/*
 * Opens the sound device and plays clips on mixer channels, or hands back a recording backend when
 * there is no device to play on. Decoded clips are cached by name and shared by everything that
 * plays them; a second map remembers which channels were started for sources, so that they can be
 * stopped or have their volume changed later. One-shots are started without being recorded there.
 */
#include "render/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <string_view>

#include "platform/core/log.h"
#include "render/assets.h"

namespace hs::render {

namespace {

// Maps 0..1 onto the mixer's 0..128, rounding to nearest: 0.7 gives 89.6, so 90. Values outside
// the range are clamped first.
int mixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

// Each early return undoes what was already started, so the device is left running only when the
// mixer backend is returned, whose destructor then shuts it down.
std::unique_ptr<AudioBackend> openAudio(std::shared_ptr<const ContentFiles> files,
                                        std::string& note) {
  note.clear();
  const auto silent = [](const std::string& why) -> std::unique_ptr<AudioBackend> {
    Log::warning("the sound device cannot be opened (" + why +
                 "); the game plays on without sound");
    return std::make_unique<RecordingAudioBackend>();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::string_view(driver) == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    note = "sound is not played (SDL's dummy audio driver)";
    return std::make_unique<RecordingAudioBackend>();
  }
  // A missing Ogg decoder is not fatal, since WAV clips can still play.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    Log::warning(std::string("Ogg Vorbis sounds cannot be decoded: ") + Mix_GetError());
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    // Copied before the shutdown calls, which may overwrite SDL's error text.
    const std::string why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(why);
  }
  Mix_AllocateChannels(16);
  Log::info(std::string("sound through SDL's '") + driver + "' audio driver");
  // The constructor is private and open to this friend function, which std::make_unique could not
  // use.
  return std::unique_ptr<AudioBackend>(new MixerAudioBackend(std::move(files)));
}

// Channels are halted before their chunks are freed, and the chunks go before the mixer closes;
// the rest undoes openAudio in reverse.
MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Failures are cached as null too, so a clip that cannot be loaded is tried and logged once. The
// map owns the chunks until destruction.
Mix_Chunk* MixerAudioBackend::chunk(const std::string& name) {
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
  Mix_Chunk* loaded = nullptr;
  std::string file, problem;
  if (const std::optional<std::string> bytes = readSound(*files_, name, file, problem)) {
    // Decoded whole here, so the bytes need not outlive the call.
    SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    // The 1 makes the mixer close the stream itself, even when loading fails.
    loaded = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
    if (!loaded) Log::warning("sound " + file + " cannot be read: " + Mix_GetError());
  } else if (!problem.empty()) {
    Log::warning("sound " + file + " cannot be read: " + problem);
  } else {
    Log::info("no sound file for clip '" + name + "'; it stays silent");
  }
  chunks_.emplace(name, loaded);
  return loaded;
}

// Returns the channel, or -1 for an empty clip, one without a chunk, or when all 16 channels are
// busy.
int MixerAudioBackend::start(const AudioClip& clip, float volume, bool loop) {
  if (clip.empty()) return -1;
  Mix_Chunk* c = chunk(clip.name);
  if (!c) return -1;
  const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  // A channel keeps its previous volume, so it is set on each start, once the channel is known.
  if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
  return channel;
}

void MixerAudioBackend::play(const AudioClip& clip, float volume, bool loop) {
  stop(clip);  // a source that plays again starts over
  const int channel = start(clip, volume, loop);
  if (channel >= 0) channels_[clip.name].push_back(channel);
}

// The mixer reuses channel numbers, so a remembered one counts only while it is playing this
// clip's chunk. The shortened list is stored back, which drops finished channels.
std::vector<int> MixerAudioBackend::liveChannels(const std::string& name) {
  std::vector<int> live;
  auto it = channels_.find(name);
  if (it == channels_.end()) return live;
  Mix_Chunk* c = chunks_[name];
  for (int channel : it->second)
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == c) live.push_back(channel);
  it->second = live;
  return live;
}

void MixerAudioBackend::stop(const AudioClip& clip) {
  for (int channel : liveChannels(clip.name)) Mix_HaltChannel(channel);
  channels_.erase(clip.name);
}

void MixerAudioBackend::setVolume(const AudioClip& clip, float volume) {
  for (int channel : liveChannels(clip.name)) Mix_Volume(channel, mixVolume(volume));
}

void MixerAudioBackend::pauseAll(bool paused) {
  // Every channel at once; a one-shot started while paused waits too.
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void MixerAudioBackend::playOneShot(const AudioClip& clip, float volume) {
  start(clip, volume, false);
}

}  // namespace hs::render
