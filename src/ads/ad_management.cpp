/*
 * Runs the game's advertising from one surviving instance: banners, full-screen ads held in slots,
 * and a video from a secondary network. Start-up goes from the consent controller to
 * InitializeAds, which begins the loads a frame after the network is ready. Show requests do not
 * wait for a load: they use what is already held, or ask for something a later request can use.
 * Callbacks hold a handle to this component and test it, since they may arrive after it is gone.
 */
#include "ads/ad_management.h"

#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/scene/surviving_instance.h"

namespace hs {
namespace {

// The test identifiers used in test mode, one per format.
constexpr const char* kTestBanner = "test-banner";
constexpr const char* kTestInterstitial = "test-interstitial";
constexpr const char* kTestRewarded = "test-rewarded";
constexpr const char* kTestRewardedInterstitial = "test-rewarded-interstitial";
constexpr const char* kTestAppOpen = "test-app-open";

Application& application() {
  return Application::of(Engine::current());
}

}  // namespace

void AdManagement::Reflect(Reflector<AdManagement>& r) {
  r.field("enableTestMode", &AdManagement::enableTestMode)
      .field("checkOnStart", &AdManagement::checkOnStart)
      .field("isAdInitialized", &AdManagement::isAdInitialized)
      .field("isInternet", &AdManagement::isInternet)
      .field("_consentController", &AdManagement::_consentController)
      .op("CheckGameStatus", &AdManagement::CheckGameStatus)
      .op("InitializeAds", &AdManagement::InitializeAds)
      .op("ShowSmallBanner", &AdManagement::ShowSmallBanner)
      .op("HideSmallBanner", &AdManagement::HideSmallBanner)
      .op("ShowSettingBanner", &AdManagement::ShowSettingBanner)
      .op("HideSettingBanner", &AdManagement::HideSettingBanner)
      .op("ShowSuccessBanner", &AdManagement::ShowSuccessBanner)
      .op("HideSuccessBanner", &AdManagement::HideSuccessBanner)
      .op("ShowLoadingBanner", &AdManagement::ShowLoadingBanner)
      .op("HideLoadingBanner", &AdManagement::HideLoadingBanner)
      .op("HideLargeBanners", &AdManagement::HideLargeBanners)
      .op("ShowInterstitial", &AdManagement::ShowInterstitial)
      .op("ShowInterstitialLoading", &AdManagement::ShowInterstitialLoading)
      .op("Add1", &AdManagement::Add1)
      .op("ShowAppOpenAd", &AdManagement::ShowAppOpenAd)
      .op("ShowNonRewardedAd", &AdManagement::ShowNonRewardedAd)
      .op("ShowAd", &AdManagement::ShowAd)
      .op("RateUs", &AdManagement::RateUs)
      .op("MoreGames", &AdManagement::MoreGames);
}
HS_DEFINE_COMPONENT(AdManagement)

AdNetwork& AdManagement::network() {
  return AdNetwork::of(Engine::current());
}

// ---- start -------------------------------------------------------------------------------------

void AdManagement::OnCreated() {
  // A rejected duplicate stops here, before it reads any identifiers.
  if (!keepFirstInstance(instance, *this)) return;
  const BuildSettings& build = BuildSettings::current();
  _smallBannerId = build.adUnit("smallBanner");
  _largeBannerId = build.adUnit("largeBanner");
  _loadingBannerId = build.adUnit("loadingBanner");
  _interstitialAdLowId = build.adUnit("interstitialLow");
  _interstitialAdHighId = build.adUnit("interstitialHigh");
  _interstitialAdHighIdLoading = build.adUnit("interstitialLoading");
  _rewardedId = build.adUnit("rewarded");
  _rewardedInterstitialId = build.adUnit("rewardedInterstitial");
  _appOpenId = build.adUnit("appOpen");
  _secondaryGameId = build.secondaryGameId;
}

void AdManagement::OnStarted() {
  // A duplicate rejected in OnCreated must not add a second foreground listener or take over the
  // consent callback.
  if (instance.get() != this) return;
  Application& app = application();
  app.setKeepScreenAwake(true);
  Handle<AdManagement> self(this);
  // Coming back to the foreground is what asks for the app-open ad. The id is kept so that
  // OnDestroyed can take the listener away.
  foregroundListener_ = app.addForegroundListener([self](bool foreground) {
    if (self && foreground) self->ShowAppOpenAd();
  });
  // Replaces the identifiers read in OnCreated, and has to come before CheckGameStatus because
  // each load reads its identifier at the moment it is made.
  if (enableTestMode) {
    _smallBannerId = _largeBannerId = _loadingBannerId = kTestBanner;
    _interstitialAdLowId = _interstitialAdHighId = _interstitialAdHighIdLoading = kTestInterstitial;
    _rewardedId = kTestRewarded;
    _rewardedInterstitialId = kTestRewardedInterstitial;
    _appOpenId = kTestAppOpen;
  }
  // A controller set in the scene is preferred, then one on this object; a new one is added only
  // when both are absent, so the code below can rely on having one.
  if (!_consentController) {
    _consentController = getComponent<ConsentController>();
    if (!_consentController) _consentController = &object().addComponent<ConsentController>();
  }
  // Set before CheckGameStatus, which can reach the controller's LoadGame within the same call.
  _consentController->onLoadGame = [self] {
    if (!self) return;
    // Asked for separately because InitializeAds returns early without a connection and would then
    // not get to the secondary network.
    self->InitializeSecondaryAds();
    self->InitializeAds();
  };
  if (checkOnStart) CheckGameStatus();
}

void AdManagement::OnDestroyed() {
  // OnStarted may have returned before adding a listener, and at shutdown the engine that
  // application() needs may already be gone.
  if (foregroundListener_ && Engine::exists())
    application().removeForegroundListener(foregroundListener_);
  // Only the registered instance clears the handle; a duplicate going away must leave the
  // survivor's in place.
  if (instance.get() == this) instance.reset();
}

void AdManagement::Update() {
  // A development key: T lets time run again. Never for players, who would unpause the pause,
  // settings and offline screens with it.
  if (!application().developmentKeys()) return;
  if (Engine::current().input().key("t")) Engine::current().time().setTimeScale(1.f);
}

bool AdManagement::IsInternetConnection() {
  // Asked anew on each call; the field just keeps the latest answer.
  isInternet = application().InternetReachable();
  return isInternet;
}

void AdManagement::CheckGameStatus() {
  Handle<AdManagement> self(this);
  // Without a connection the consent step is skipped. With one, LoadGame waits for the answer, but
  // an error is only logged and does not hold the game back.
  if (!IsInternetConnection()) {
    _consentController->LoadGame();
    return;
  }
  _consentController->GatherConsent([self](const std::string& error) {
    if (!self) return;
    if (!error.empty()) Log::info("ad consent: " + error);
    self->_consentController->LoadGame();
  });
}

void AdManagement::InitializeAds() {
  // An offline call leaves isAdInitialized false, so a later show or hide request tries again
  // through readyToHide. After a call that gets through, further ones do nothing.
  if (!IsInternetConnection() || isAdInitialized) return;
  Handle<AdManagement> self(this);
  network().Initialize([self] {
    Log::info("Initialization complete.");
    if (!self) return;
    // The loads wait for the next frame, as the network's events come on the frame loop.
    Timers::Spec next;
    // Unscaled, so that a paused game does not hold up the loads.
    next.unscaled = true;
    next.owner = &self->object();
    next.onFinish = [self] {
      if (!self) return;
      self->LoadAppOpenAd();
      self->LoadSmallBannerAd();
      self->LoadLargeBannerAd();
      self->LoadLoadingBannerAd();
      self->LoadInterstitialAdLow();
      self->LoadInterstitialAdHigh();
      self->LoadInterstitialAdHighLoading();
      self->LoadRewardedAd();
      self->LoadRewardedInterstitialAd();
    };
    Engine::current().timers().start(std::move(next));
  });
  InitializeSecondaryAds();
  // Set as soon as initialization has been asked for, not when it ends, so that requests arriving
  // in between do not start it twice.
  isAdInitialized = true;
}

void AdManagement::InitializeSecondaryAds() {
  AdNetwork& ads = network();
  // This is reached both from the consent callback and from InitializeAds, so a network that is
  // already up must be left alone. The first video load waits for the network's own callback.
  if (ads.SecondaryInitialized() || !ads.SecondarySupported()) return;
  Handle<AdManagement> self(this);
  ads.InitializeSecondary(_secondaryGameId, enableTestMode, [self] {
    if (self) self->LoadNonRewardedAd();
  });
}

// ---- full-screen slots -------------------------------------------------------------------------

AdRef& AdManagement::slot(Slot s) {
  // A new Slot value has to be added here, in kindOf and in unitOf together. The default here and
  // in unitOf is the rewarded interstitial, while in kindOf it is the plain interstitial.
  switch (s) {
    case AppOpen:
      return _appOpenAd;
    case Low:
      return _interstitialAdLow;
    case High:
      return _interstitialAdHigh;
    case HighLoading:
      return _interstitialAdHighLoading;
    case Rewarded:
      return _rewardedAd;
    default:
      return _rewardedInterstitialAd;
  }
}

// Low, High and HighLoading share the default kind; only their units differ.
AdKind AdManagement::kindOf(Slot s) {
  switch (s) {
    case AppOpen:
      return AdKind::AppOpen;
    case Rewarded:
      return AdKind::Rewarded;
    case RewardedInterstitial:
      return AdKind::RewardedInterstitial;
    default:
      return AdKind::Interstitial;
  }
}

const std::string& AdManagement::unitOf(Slot s) {
  switch (s) {
    case AppOpen:
      return _appOpenId;
    case Low:
      return _interstitialAdLowId;
    case High:
      return _interstitialAdHighId;
    case HighLoading:
      return _interstitialAdHighIdLoading;
    case Rewarded:
      return _rewardedId;
    default:
      return _rewardedInterstitialId;
  }
}

void AdManagement::destroyFullScreen(Slot s) {
  // The ad is told to go before the reference is dropped. An empty slot is accepted, so this can
  // run before the first load.
  AdRef& held = slot(s);
  if (held) held->Destroy();
  held.reset();
}

void AdManagement::loadFullScreen(Slot s) {
  // The old ad goes first, which leaves the slot empty until the answer comes. loading_ marks that
  // gap, so that retryIfEmpty does not send a second request.
  destroyFullScreen(s);
  loading_[s] = true;
  Handle<AdManagement> self(this);
  network().Load(kindOf(s), unitOf(s), [self, s](AdRef ad, const std::string& error) {
    if (!self) return;
    // Cleared before the result is looked at, so a failed load can be asked for again too.
    self->loading_[s] = false;
    if (!ad) {
      // Asked again at the next show request of this kind.
      Log::info("ad: " + std::string(toString(kindOf(s))) + " did not load: " + error);
      return;
    }
    self->slot(s) = ad;
    // A closed ad has been used, so its slot is refilled at once for the next request.
    ad->OnAdFullScreenContentClosed = [self, s] {
      if (self) self->loadFullScreen(s);
    };
    if (s == Rewarded) ad->OnAdPaid = [] {};
    if (s == AppOpen) {
      // Counted from the ad's own load time. ShowAppOpenAd compares it with the engine's now(), so
      // both must be on the same clock.
      self->_expireTime = ad->loadedAt() + self->TIMEOUT;
      // An app-open ad that fails to show is replaced at once, just like one that was closed.
      ad->OnAdFullScreenContentFailed = [self](const std::string&) {
        if (self) self->loadFullScreen(AppOpen);
      };
    }
  });
}

void AdManagement::retryIfEmpty(Slot s) {
  // Asks only when nothing is held and no request is on its way, so repeated show requests do not
  // pile up loads.
  if (!slot(s) && !loading_[s]) loadFullScreen(s);
}

// This and the named calls after it only choose a slot. A Load call drops the ad the slot holds
// before asking for another, so calling it on a full slot gives up a ready ad.
void AdManagement::LoadInterstitialAdLow() {
  loadFullScreen(Low);
}
void AdManagement::DestroyInterstitialAdLow() {
  destroyFullScreen(Low);
}
void AdManagement::LoadInterstitialAdHigh() {
  loadFullScreen(High);
}
void AdManagement::DestroyInterstitialAdHigh() {
  destroyFullScreen(High);
}
void AdManagement::LoadInterstitialAdHighLoading() {
  loadFullScreen(HighLoading);
}
void AdManagement::DestroyInterstitialAdHighLoading() {
  destroyFullScreen(HighLoading);
}
void AdManagement::LoadRewardedAd() {
  loadFullScreen(Rewarded);
}
void AdManagement::DestroyRewardedAd() {
  destroyFullScreen(Rewarded);
}
void AdManagement::LoadRewardedInterstitialAd() {
  loadFullScreen(RewardedInterstitial);
}
void AdManagement::DestroyRewardedInterstitialAd() {
  destroyFullScreen(RewardedInterstitial);
}
void AdManagement::LoadAppOpenAd() {
  loadFullScreen(AppOpen);
}
void AdManagement::DestroyAppOpenAd() {
  destroyFullScreen(AppOpen);
}

void AdManagement::RetryRewardedLoads() {
  // Unlike the show calls this does not start the network; it only refills the two rewarded slots
  // once initialization has been asked for.
  if (!isAdInitialized || !IsInternetConnection()) return;
  retryIfEmpty(Rewarded);
  retryIfEmpty(RewardedInterstitial);
}

// ---- showing -----------------------------------------------------------------------------------

bool AdManagement::readyToShow() {
  // Showing needs a connection at the moment of the request, even when an ad is already held.
  if (!IsInternetConnection()) return false;
  return readyToHide();
}

bool AdManagement::readyToHide() {
  // Hiding goes through here without a connection test, so a banner can be taken away offline. The
  // first request before initialization starts it and gets false, so that request itself changes
  // nothing.
  if (isAdInitialized) return true;
  InitializeAds();
  return false;
}

bool AdManagement::showFirstOf(std::initializer_list<Slot> choices) {
  // The order of choices is the preference: with {High, Low} and both ready, High is shown and Low
  // is kept. The result is true only when Show was called.
  for (const Slot s : choices) {
    if (const AdRef& ad = slot(s); ad && ad->CanShowAd()) {
      ad->Show();
      return true;
    }
  }
  // None could be shown: the ones whose load failed are asked for again.
  for (const Slot s : choices) retryIfEmpty(s);
  return false;
}

void AdManagement::ShowInterstitial() {
  Log::info("ad: interstitial requested");
  if (readyToShow()) showFirstOf({High, Low});
}

void AdManagement::ShowInterstitialLoading() {
  Log::info("ad: loading interstitial requested");
  if (readyToShow()) showFirstOf({HighLoading, Low});
}

void AdManagement::Add1() {
  Log::info("ad: level-complete interstitial requested");
  if (!readyToShow()) return;
  // The secondary video is the last resort, after both slots had nothing to show and were asked to
  // refill.
  if (!showFirstOf({High, Low})) ShowNonRewardedAd();
}

void AdManagement::ShowAppOpenAd() {
  Log::info("ad: app-open ad requested");
  if (!_appOpenAd) {
    // No ad is held, so this return to the foreground shows none; the load is for a later one.
    // Unlike readyToShow, this does not start initialization.
    if (isAdInitialized && IsInternetConnection()) retryIfEmpty(AppOpen);
    return;
  }
  // An ad loaded at 100 is refused from 100 + TIMEOUT on, that moment included.
  if (Engine::current().time().now() >= _expireTime) {
    // A stale ad is never shown; a fresh one replaces it.
    loadFullScreen(AppOpen);
    return;
  }
  if (_appOpenAd->CanShowAd()) _appOpenAd->Show();
}

void AdManagement::ShowNonRewardedAd() {
  // Without a loaded video this call only asks for one; a later call can show it.
  if (!secondaryLoaded_) {
    LoadNonRewardedAd();
    return;
  }
  // Cleared before showing, because LoadNonRewardedAd returns early while it is set and the reload
  // after the video would then do nothing.
  secondaryLoaded_ = false;
  Handle<AdManagement> self(this);
  network().ShowSecondary(_secondaryVideoPlacement, [self] {
    if (self) self->LoadNonRewardedAd();
  });
}

void AdManagement::LoadNonRewardedAd() {
  // One video is held or requested at a time.
  if (secondaryLoaded_ || secondaryLoading_) return;
  secondaryLoading_ = true;
  Handle<AdManagement> self(this);
  network().LoadSecondary(_secondaryVideoPlacement, [self](const std::string& error) {
    if (!self) return;
    self->secondaryLoading_ = false;
    // An empty error means success. After a failure both flags are false, so the next call asks
    // again.
    self->secondaryLoaded_ = error.empty();
  });
}

void AdManagement::ShowAd() {
  // Shows the ad only if it is ready. An empty slot is not refilled from here; RetryRewardedLoads
  // does that.
  if (_rewardedAd && _rewardedAd->CanShowAd()) _rewardedAd->Show();
}

void AdManagement::RateUs() {
  // The market scheme opens the store's own app on Android, at the page of the given application
  // id.
  application().OpenURL("market://details?id=" + BuildSettings::current().storeId);
}

void AdManagement::MoreGames() {
  application().OpenURL("market://search?q=pub:" + BuildSettings::current().publisherName);
}

// ---- banners -----------------------------------------------------------------------------------

BannerRef& AdManagement::createBanner(BannerRef& view, const std::string& unit, BannerSize size,
                                      AdPosition position) {
  // Without this, loading a banner again would leave the earlier view alive beside the new one.
  if (view) view->Destroy();
  view = network().CreateBanner(unit, size, position);
  // Hidden from the start, so that a finished load does not put a banner on screen before
  // showBanner is called.
  view->Hide();
  return view;
}

// The standard banner sits at the top centre, not the top right: the in-play pause and settings
// buttons are there, and a banner over them would take their taps.
void AdManagement::CreateSmallBannerView() {
  createBanner(_bannerViewSmall, _smallBannerId, BannerSize::Standard, AdPosition::Top);
}
// The large and the loading banner take the same size and corner and differ in their unit.
void AdManagement::CreateLargeBannerView() {
  createBanner(_bannerViewLarge, _largeBannerId, BannerSize::MediumRectangle, AdPosition::TopRight);
}
void AdManagement::CreateLoadingBannerView() {
  createBanner(_bannerViewLargeLoading, _loadingBannerId, BannerSize::MediumRectangle,
               AdPosition::TopRight);
}
void AdManagement::LoadSmallBannerAd() {
  // A new view is made for each load call, so a second call replaces the banner, and it starts out
  // hidden again.
  CreateSmallBannerView();
  _bannerViewSmall->LoadAd();
}
void AdManagement::LoadLargeBannerAd() {
  CreateLargeBannerView();
  _bannerViewLarge->LoadAd();
}
void AdManagement::LoadLoadingBannerAd() {
  CreateLoadingBannerView();
  _bannerViewLargeLoading->LoadAd();
}
void AdManagement::DestroySmallBannerAd() {
  if (_bannerViewSmall) _bannerViewSmall->Destroy();
  // With the reference gone, showBanner and hideBanner ignore this banner until it is loaded
  // again.
  _bannerViewSmall.reset();
}
void AdManagement::DestroyLargeBannerAd() {
  if (_bannerViewLarge) _bannerViewLarge->Destroy();
  _bannerViewLarge.reset();
}
void AdManagement::DestroyLoadingBannerAd() {
  if (_bannerViewLargeLoading) _bannerViewLargeLoading->Destroy();
  _bannerViewLargeLoading.reset();
}

void AdManagement::showBanner(BannerRef& view) {
  // Views stay null until the loads that follow initialization have made them.
  if (!view) return;
  // A banner whose load failed is asked for again when it is next wanted.
  if (!view->loaded() && !view->loading()) view->LoadAd();
  // Show is asked for even while the load is still under way.
  view->Show();
}

void AdManagement::hideBanner(BannerRef& view) {
  if (view) view->Hide();
}

void AdManagement::ShowSmallBanner() {
  // Logged before the readiness test, here and in the other banner calls, so the log records
  // requests and not what appeared.
  Log::info("ad: small banner shown");
  if (readyToShow()) showBanner(_bannerViewSmall);
}
void AdManagement::HideSmallBanner() {
  Log::info("ad: small banner hidden");
  // Uses readyToHide, so losing the connection does not leave the banner stuck on screen.
  if (readyToHide()) hideBanner(_bannerViewSmall);
}
void AdManagement::ShowSettingBanner() {
  Log::info("ad: small banner hidden, large banner shown");
  // The swap is all or nothing: offline, the small banner stays and the large one is not shown.
  if (!readyToShow()) return;
  hideBanner(_bannerViewSmall);
  showBanner(_bannerViewLarge);
}
void AdManagement::HideSettingBanner() {
  Log::info("ad: large banner hidden, small banner shown");
  // Needs no connection, so the way back from the settings screen also works offline.
  if (!readyToHide()) return;
  hideBanner(_bannerViewLarge);
  showBanner(_bannerViewSmall);
}
void AdManagement::ShowSuccessBanner() {
  Log::info("ad: large banner shown");
  // Leaves the small banner as it is, unlike ShowSettingBanner.
  if (readyToShow()) showBanner(_bannerViewLarge);
}
void AdManagement::HideSuccessBanner() {
  Log::info("ad: large banner hidden");
  if (readyToHide()) hideBanner(_bannerViewLarge);
}
void AdManagement::ShowLoadingBanner() {
  Log::info("ad: small banner hidden, loading banner shown");
  // Same swap as ShowSettingBanner, with the loading view in place of the large one.
  if (!readyToShow()) return;
  hideBanner(_bannerViewSmall);
  showBanner(_bannerViewLargeLoading);
}
void AdManagement::HideLoadingBanner() {
  Log::info("ad: loading banner hidden, small banner shown");
  // As in HideSettingBanner, the small banner comes back even when the connection was lost
  // meanwhile.
  if (!readyToHide()) return;
  hideBanner(_bannerViewLargeLoading);
  showBanner(_bannerViewSmall);
}
void AdManagement::HideLargeBanners() {
  Log::info("ad: large and loading banners hidden");
  // No readiness test, so this does not start initialization; hideBanner passes over views not yet
  // made. The small banner is not brought back.
  hideBanner(_bannerViewLarge);
  hideBanner(_bannerViewLargeLoading);
}

}  // namespace hs
