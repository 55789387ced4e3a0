#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The game's advertising service. This stand-in shows no ads: each call says in the log what
// it would show. The first copy lives for the whole run; later copies remove themselves.
class AdManagement final : public Component {
  HS_COMPONENT(AdManagement)
 public:
  static inline Handle<AdManagement> instance;

  bool enableTestMode = false;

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

  void OnCreated() override;
};

}  // namespace hs
