#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

// The kinds of advertisement the local ad networks serve.
enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, Secondary };
inline constexpr int kAdKindCount = 6;
std::string_view toString(AdKind kind);
std::optional<AdKind> adKindNamed(std::string_view name);

// How a shown video ends when nobody closes it by hand.
enum class VideoEnd { Watched, ClosedEarly };

// What the local ad networks answer: fill or no fill per kind, how a video ends, how long a
// load takes, and whether the device reaches a network at all. Chosen by one setting at start
// (see parse) and changeable while the game runs.
struct AdOutcomes {
  std::array<bool, kAdKindCount> fill{true, true, true, true, true, true};
  VideoEnd video = VideoEnd::Watched;
  float loadDelay = 0.5f;  // seconds of unscaled time
  bool online = true;

  bool fills(AdKind kind) const { return fill[static_cast<int>(kind)]; }
  void setFill(AdKind kind, bool fills) { fill[static_cast<int>(kind)] = fills; }

  // A comma-separated list read in order: "fill" or "nofill" (every kind), "watched",
  // "closed" (videos end early), "offline", "online", "delay=SECONDS", "KIND=fill" or
  // "KIND=nofill" with KIND one of banner, interstitial, rewarded, rewardedInterstitial, appOpen,
  // secondary. Empty when it reads, else what is wrong; `into` is changed only on success.
  static std::string parse(std::string_view spec, AdOutcomes& into);
};

}  // namespace hs
