#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_outcomes.h"
#include "platform/core/handle.h"

namespace hs {

class Engine;
class AdNetwork;
class SceneObject;

// A full-screen advertisement the network has loaded: an interstitial, a rewarded video, a
// rewarded interstitial, an app-open ad or a secondary-network video. Its events arrive on the
// frame loop, one frame after they happen.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  AdKind kind() const { return kind_; }
  const std::string& unit() const { return unit_; }
  std::chrono::system_clock::time_point loadedAt() const { return loadedAt_; }

  // Loaded, not shown yet and not destroyed.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  // Puts the ad on screen. `onReward` runs (on the frame loop) when a rewarded kind was watched
  // to its end. An ad that cannot be shown reports a failure to show instead.
  void Show(std::function<void()> onReward = {});
  void Destroy();

  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const std::string& error)> OnAdFullScreenContentFailed;
  std::function<void()> OnAdPaid;

 private:
  friend class AdNetwork;
  FullScreenAd(AdNetwork& network, AdKind kind, std::string unit);
  AdNetwork* network_;
  AdKind kind_;
  std::string unit_;
  std::chrono::system_clock::time_point loadedAt_;
  bool shown_ = false;
  bool destroyed_ = false;
};
using AdRef = std::shared_ptr<FullScreenAd>;

enum class BannerSize { Standard, MediumRectangle };
enum class AdPosition { Top, TopRight, Bottom };

// A banner: created hidden, loaded once, then shown and hidden as often as the game likes.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_; }
  bool visible() const { return visible_; }
  const std::string& unit() const { return unit_; }
  BannerSize size() const { return size_; }
  AdPosition position() const { return position_; }

  // Loads with a fresh request; `done` gets the error, empty on fill.
  void LoadAd(std::function<void(const std::string& error)> done = {});
  // A banner that has not loaded stays off screen; it appears once it loads, if still shown.
  void Show();
  void Hide();
  void Destroy();

 private:
  friend class AdNetwork;
  BannerView(AdNetwork& network, std::string unit, BannerSize size, AdPosition position);
  void refresh();
  AdNetwork* network_;
  std::string unit_;
  BannerSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool loading_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
  Handle<SceneObject> strip_;
};
using BannerRef = std::shared_ptr<BannerView>;

// The local stand-in for both advertising networks: the primary one (banners, interstitials,
// rewarded videos and interstitials, app-open ads) and the secondary one (video placements).
// Nothing goes over a network: fill, video end, load delay and reachability come from
// `outcomes`. In a window the ads are interface objects of their own, drawn over the game.
class AdNetwork {
 public:
  using LoadDone = std::function<void(AdRef ad, const std::string& error)>;

  // The engine's ad network, installed on first use.
  static AdNetwork& of(Engine& engine);
  explicit AdNetwork(Engine& engine);

  AdOutcomes outcomes;
  // How long a card stays: an interstitial or app-open ad counts down this long, a video plays
  // this long. Unscaled seconds.
  float interstitialSeconds = 5.f;
  float videoSeconds = 8.f;
  // Where nobody sits at a window, a card closes by itself when its time is over (and a video
  // chosen to end early closes half-way). A person at a window closes each card by its button.
  bool closesByItself = true;

  // ---- primary network
  void Initialize(std::function<void()> onComplete);
  bool initialized() const { return initialized_; }
  void Load(AdKind kind, std::string unit, LoadDone done);
  BannerRef CreateBanner(std::string unit, BannerSize size, AdPosition position);

  // ---- secondary network
  bool SecondarySupported() const { return true; }
  bool SecondaryInitialized() const { return secondaryInitialized_; }
  void InitializeSecondary(std::string gameId, bool testMode, std::function<void()> onComplete);
  void LoadSecondary(std::string placement, std::function<void(const std::string& error)> done);
  // Shows a loaded placement; `onComplete` runs when it has been closed.
  void ShowSecondary(const std::string& placement, std::function<void()> onComplete);

  // ---- what is on screen
  const FullScreenAd* showing() const { return showing_.ad.get(); }
  // The card's close button: a video closed before its end earns nothing.
  void closeShowing();
  int shownCount(AdKind kind) const { return shown_[static_cast<int>(kind)]; }
  int loadCount(AdKind kind) const { return loads_[static_cast<int>(kind)]; }
  std::vector<BannerView*> visibleBanners() const;

  // Frame loop: due loads finish, cards count down, events are delivered.
  void tick(float unscaledSeconds);

 private:
  friend class FullScreenAd;
  friend class BannerView;
  struct PendingLoad {
    AdKind kind;
    std::string unit;
    std::function<void(const std::string& error)> done;
    float remaining;
  };
  struct Showing {
    AdRef ad;
    std::function<void()> onReward;
    std::function<void()> onClosed;  // the secondary network's completion
    float passed = 0.f;
    bool rewarded = false;
    Handle<SceneObject> card;
  };
  void request(AdKind kind, std::string unit, std::function<void(const std::string&)> done);
  void deliver(std::function<void()> event) { events_.push_back(std::move(event)); }
  void show(const AdRef& ad, std::function<void()> onReward, std::function<void()> onClosed);
  void advanceShowing(float seconds);
  void finishShowing();
  bool online() const;

  Engine& engine_;
  bool initialized_ = false;
  bool secondaryInitialized_ = false;
  std::vector<PendingLoad> pending_;
  std::vector<std::function<void()>> events_;
  Showing showing_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::vector<std::pair<std::string, AdRef>> secondaryLoaded_;
  int shown_[kAdKindCount] = {};
  int loads_[kAdKindCount] = {};
};

}  // namespace hs
