#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// The playback speed of one clip of a ClipPlayer.
struct ClipSpeed {
  std::string clip;
  float speed = 1.f;
  HS_RECORD(ClipSpeed)
};

// Legacy clips played by name: one clip plays at a time; a cross-fade blends from the clip
// that was playing into the new one over `fadeSeconds`.
class ClipPlayer final : public Component {
  HS_COMPONENT(ClipPlayer)
 public:
  std::vector<std::string> clips;
  float speed = 1.f;
  std::string current;
  std::vector<ClipSpeed> clipSpeeds;

  void Play(const std::string& clip);
  void CrossFade(const std::string& clip, float seconds = 0.3f);
  void CrossFadeDefault(const std::string& clip) { CrossFade(clip); }

  bool hasClip(const std::string& clip) const;
  float clipSpeed(const std::string& clip) const;
  void setClipSpeed(const std::string& clip, float clipSpeed);
  // The clip being faded out and the fade's length, for the renderer; empty when none.
  const std::string& fadingFrom() const { return fadingFrom_; }
  float fadeSeconds() const { return fadeSeconds_; }
  double startedAt() const { return startedAt_; }

 private:
  bool known(const std::string& clip);
  void start(const std::string& clip, float fade);

  std::string fadingFrom_;
  float fadeSeconds_ = 0.f;
  double startedAt_ = 0.0;
  // What played when this frame began: several cross-fades in one frame that end on the clip
  // already playing leave it undisturbed.
  uint64_t frame_ = ~uint64_t{0};
  std::string frameClip_, frameFrom_;
  float frameFade_ = 0.f;
  double frameStart_ = 0.0;
  std::vector<std::string> warned_;
};

}  // namespace hs
