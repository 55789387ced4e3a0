/*
 * Tracks which named clip plays, since when, and which clip it is fading from; the posing itself
 * is left to the reader of these values. Play and CrossFade first check that the clip is listed
 * and then share one start routine, where a fade of zero means a hard cut. That routine keeps a
 * snapshot of what played before the frame's first change, so that fades within one frame can
 * cancel out.
 */
#include "platform/animation/clip_player.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

void ClipSpeed::Reflect(Reflector<ClipSpeed>& r) {
  r.field("clip", &ClipSpeed::clip).field("speed", &ClipSpeed::speed);
}

void ClipPlayer::Reflect(Reflector<ClipPlayer>& r) {
  r.field("clips", &ClipPlayer::clips)
      .field("speed", &ClipPlayer::speed)
      .field("current", &ClipPlayer::current)
      .field("clipSpeeds", &ClipPlayer::clipSpeeds)
      .op("Play", &ClipPlayer::Play)
      .op("CrossFade", &ClipPlayer::CrossFadeDefault);
}
HS_DEFINE_COMPONENT(ClipPlayer)

bool ClipPlayer::hasClip(const std::string& clip) const {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

// A clip the model does not have is a content slip: said once per name, and nothing plays.
bool ClipPlayer::known(const std::string& clip) {
  if (hasClip(clip)) return true;
  if (std::find(warned_.begin(), warned_.end(), clip) == warned_.end()) {
    warned_.push_back(clip);
    Log::warning(fmt::format("ClipPlayer on '{}' has no clip '{}'", object().path(), clip));
  }
  return false;
}

// Expects a clip that `known` has accepted. A fade of zero or less cuts at once and restarts the
// clip even if it is the current one.
void ClipPlayer::start(const std::string& clip, float fade) {
  const bool engine = Engine::exists();
  const uint64_t frame = engine ? Engine::current().time().frameCount() : 0;
  // The first start in a frame saves the playback as it was. frame_ begins at the largest value,
  // so frame 0 gets a snapshot as well.
  if (frame != frame_) {
    frame_ = frame;
    frameClip_ = current;
    frameFrom_ = fadingFrom_;
    frameFade_ = fadeSeconds_;
    frameStart_ = startedAt_;
  }
  // Fading to the clip already playing would only restart it.
  if (fade > 0.f && clip == current) return;
  // With "walk" playing, a fade to "idle" and then back to "walk" in the same frame lands here:
  // "walk" gets its old start time and any fade it was in, as if neither call had been made.
  if (fade > 0.f && clip == frameClip_) {
    current = frameClip_;
    fadingFrom_ = frameFrom_;
    fadeSeconds_ = frameFade_;
    startedAt_ = frameStart_;
    return;
  }
  fadingFrom_ = fade > 0.f ? current : std::string();
  fadeSeconds_ = fade > 0.f ? fade : 0.f;
  current = clip;
  startedAt_ = engine ? Engine::current().time().time() : 0.0;
}

void ClipPlayer::Play(const std::string& clip) {
  if (known(clip)) start(clip, 0.f);
}

void ClipPlayer::CrossFade(const std::string& clip, float seconds) {
  if (known(clip)) start(clip, seconds);
}

float ClipPlayer::clipSpeed(const std::string& clip) const {
  for (const ClipSpeed& s : clipSpeeds)
    if (s.clip == clip) return s.speed;
  // A clip without an entry plays at factor 1; setClipSpeed adds the entry on first use.
  return 1.f;
}

void ClipPlayer::setClipSpeed(const std::string& clip, float clipSpeed) {
  for (ClipSpeed& s : clipSpeeds)
    if (s.clip == clip) {
      s.speed = clipSpeed;
      return;
    }
  clipSpeeds.push_back({clip, clipSpeed});
}

}  // namespace hs
