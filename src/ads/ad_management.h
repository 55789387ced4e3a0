#pragma once

#include <chrono>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/ads/consent.h"
#include "platform/core/reflect.h"

namespace hs {

// The game's advertising service: gathers consent, starts both ad networks once, keeps one ad
// of each kind loaded and shows banners, interstitials and the app-open ad when the game asks.
// The first copy lives for the whole run; later copies remove themselves.
class AdManagement final : public Component {
  HS_COMPONENT(AdManagement)
 public:
  static inline Handle<AdManagement> instance;

  // Unit identifiers (build settings).
  static inline std::string _smallBannerId;
  static inline std::string _largeBannerId;
  static inline std::string _loadingBannerId;
  static inline std::string _interstitialAdLowId;
  static inline std::string _interstitialAdHighId;
  static inline std::string _interstitialAdHighIdLoading;
  static inline std::string _rewardedId;
  static inline std::string _rewardedInterstitialId;
  static inline std::string _appOpenId;
  static inline std::string _secondaryGameId;
  static inline std::string _secondaryVideoPlacement = "Interstitial_Android";

  bool enableTestMode = false;
  // Where no boot scene starts the consent flow (the game scene started on its own), the
  // manager starts it itself.
  bool checkOnStart = false;
  bool isAdInitialized = false;
  bool isInternet = false;
  std::chrono::hours TIMEOUT{4};
  std::chrono::system_clock::time_point _expireTime;
  AdRef _appOpenAd;
  BannerRef _bannerViewSmall;
  BannerRef _bannerViewLarge;
  BannerRef _bannerViewLargeLoading;
  AdRef _interstitialAdLow;
  AdRef _interstitialAdHigh;
  AdRef _interstitialAdHighLoading;
  AdRef _rewardedAd;
  AdRef _rewardedInterstitialAd;
  Handle<ConsentController> _consentController;

  void CheckGameStatus();
  bool IsInternetConnection();
  void InitializeAds();
  void InitializeSecondaryAds();

  void ShowSmallBanner();
  void HideSmallBanner();
  void ShowSettingBanner();
  void HideSettingBanner();
  void ShowSuccessBanner();
  void HideSuccessBanner();
  void ShowLoadingBanner();
  void HideLoadingBanner();
  void HideLargeBanners();
  void ShowInterstitial();
  void ShowInterstitialLoading();
  void Add1();
  void ShowAppOpenAd();
  void ShowNonRewardedAd();
  void LoadNonRewardedAd();
  void ShowAd();
  void RateUs();
  void MoreGames();

  void LoadSmallBannerAd();
  void CreateSmallBannerView();
  void DestroySmallBannerAd();
  void LoadLargeBannerAd();
  void CreateLargeBannerView();
  void DestroyLargeBannerAd();
  void LoadLoadingBannerAd();
  void CreateLoadingBannerView();
  void DestroyLoadingBannerAd();
  void LoadInterstitialAdLow();
  void DestroyInterstitialAdLow();
  void LoadInterstitialAdHigh();
  void DestroyInterstitialAdHigh();
  void LoadInterstitialAdHighLoading();
  void DestroyInterstitialAdHighLoading();
  void LoadRewardedAd();
  void DestroyRewardedAd();
  void LoadRewardedInterstitialAd();
  void DestroyRewardedInterstitialAd();
  void LoadAppOpenAd();
  void DestroyAppOpenAd();

  // A rewarded video was asked for and none was loaded: ask again for the ones that failed.
  void RetryRewardedLoads();

  void OnCreated() override;
  void OnStarted() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  enum Slot { AppOpen, Low, High, HighLoading, Rewarded, RewardedInterstitial, SlotCount };
  AdRef& slot(Slot s);
  static AdKind kindOf(Slot s);
  static const std::string& unitOf(Slot s);
  void loadFullScreen(Slot s);
  void destroyFullScreen(Slot s);
  // Loads a slot again that is empty and not loading (a failed load is retried on demand).
  void retryIfEmpty(Slot s);
  bool showFirstOf(std::initializer_list<Slot> choices);
  bool readyToShow();
  bool readyToHide();
  BannerRef& createBanner(BannerRef& view, const std::string& unit, BannerSize size,
                          AdPosition position);
  void showBanner(BannerRef& view);
  void hideBanner(BannerRef& view);
  AdNetwork& network();

  bool loading_[SlotCount] = {};
  bool secondaryLoaded_ = false;
  bool secondaryLoading_ = false;
  int foregroundListener_ = 0;
};

}  // namespace hs
