/*
 * Shows a rewarded video from the first of two ad slots that can show one, and keeps the outcome
 * actions in static fields that each new request replaces.
 */
#include "game/watch_video.h"

#include <memory>

#include "ads/ad_management.h"

namespace hs {

void WatchVideo::WatchRewardedVideo(std::function<void()> VideoWatchedCallback,
                                    std::function<void()> VideoNotWatchedCallback,
                                    std::function<void()> closedEarly) {
  currentVideoWatchedCallback = std::move(VideoWatchedCallback);
  currentVideoNotWatchedCallback = std::move(VideoNotWatchedCallback);
  AdManagement* ads = AdManagement::instance.get();
  for (AdRef ad :
       {ads ? ads->_rewardedAd : AdRef(), ads ? ads->_rewardedInterstitialAd : AdRef()}) {
    if (ad && ad->CanShowAd()) {
      // Shared by the reward and close handlers, which outlive this call: a close that finds it
      // still false counts as early.
      auto rewarded = std::make_shared<bool>(false);
      if (closedEarly) {
        ad->OnAdFullScreenContentClosed = [reload = ad->OnAdFullScreenContentClosed, rewarded,
                                           closedEarly] {
          if (reload) reload();
          if (!*rewarded) closedEarly();
        };
      }
      ad->Show([rewarded] {
        *rewarded = true;
        VideoWatched();
      });
      return;
    }
  }
  if (ads) ads->RetryRewardedLoads();
  VideoNotWatched();
}

void WatchVideo::VideoWatched() {
  // Runs a copy, so an action that requests another video can replace the stored one while it
  // runs.
  if (const auto action = currentVideoWatchedCallback) action();
}

void WatchVideo::VideoNotWatched() {
  if (const auto action = currentVideoNotWatchedCallback) action();
}

}  // namespace hs
