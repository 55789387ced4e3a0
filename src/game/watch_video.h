#pragma once

#include <functional>

namespace hs {

// Runs a rewarded video and reports the outcome: one action when the reward was earned, one
// when no video could be shown. A video closed before its end runs neither.
class WatchVideo {
 public:
  static inline std::function<void()> currentVideoWatchedCallback;
  static inline std::function<void()> currentVideoNotWatchedCallback;

  // `closedEarly` (optional) runs when a video was shown and closed before its reward, for a
  // caller whose screen would otherwise lead nowhere.
  static void WatchRewardedVideo(std::function<void()> VideoWatchedCallback,
                                 std::function<void()> VideoNotWatchedCallback,
                                 std::function<void()> closedEarly = {});
  static void VideoWatched();
  static void VideoNotWatched();
};

}  // namespace hs
