#include "ads/ad_management.h"

#include "platform/core/engine.h"
#include "platform/scene/surviving_instance.h"

namespace hs {

void AdManagement::Reflect(Reflector<AdManagement>& r) {
  r.field("enableTestMode", &AdManagement::enableTestMode)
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
      .op("ShowAppOpenAd", &AdManagement::ShowAppOpenAd);
}
HS_DEFINE_COMPONENT(AdManagement)

void AdManagement::OnCreated() {
  keepFirstInstance(instance, *this);
}

void AdManagement::ShowSmallBanner() {
  Log::info("ad: small banner shown");
}
void AdManagement::HideSmallBanner() {
  Log::info("ad: small banner hidden");
}
void AdManagement::ShowSettingBanner() {
  Log::info("ad: small banner hidden, large banner shown");
}
void AdManagement::HideSettingBanner() {
  Log::info("ad: large banner hidden, small banner shown");
}
void AdManagement::ShowSuccessBanner() {
  Log::info("ad: large banner shown");
}
void AdManagement::HideSuccessBanner() {
  Log::info("ad: large banner hidden");
}
void AdManagement::ShowLoadingBanner() {
  Log::info("ad: small banner hidden, loading banner shown");
}
void AdManagement::HideLoadingBanner() {
  Log::info("ad: loading banner hidden, small banner shown");
}
void AdManagement::HideLargeBanners() {
  Log::info("ad: large and loading banners hidden");
}
void AdManagement::ShowInterstitial() {
  Log::info("ad: interstitial requested");
}
void AdManagement::ShowInterstitialLoading() {
  Log::info("ad: loading interstitial requested");
}
void AdManagement::Add1() {
  Log::info("ad: level-complete interstitial requested");
}
void AdManagement::ShowAppOpenAd() {
  Log::info("ad: app-open ad requested");
}

}  // namespace hs
