#include "frontend/game_load.h"

#include "ads/ad_management.h"
#include "platform/core/engine.h"

namespace hs {

void GameLoad::Reflect(Reflector<GameLoad>& r) {
  r.field("ConsentLoadingScreen", &GameLoad::ConsentLoadingScreen)
      .field("SplashLoadingScreen", &GameLoad::SplashLoadingScreen)
      .op("ShowConsentLoading", &GameLoad::ShowConsentLoading)
      .op("ShowSplashLoading", &GameLoad::ShowSplashLoading)
      .op("HideConsentLoading", &GameLoad::HideConsentLoading);
}
HS_DEFINE_COMPONENT(GameLoad)

void GameLoad::OnCreated() {
  Instance = this;
}

void GameLoad::OnDestroyed() {
  if (Instance.get() == this) Instance.reset();
  if (ConsentController* c = consent()) {
    c->onFormShown = nullptr;
    c->onGameLoading = nullptr;
  }
}

ConsentController* GameLoad::consent() const {
  if (!AdManagement::instance) return nullptr;
  return AdManagement::instance->_consentController.get();
}

void GameLoad::listenToConsent(ConsentController& c) {
  Handle<GameLoad> self(this);
  c.onFormShown = [self] {
    if (self) self->ShowConsentLoading();
  };
  c.onGameLoading = [self] {
    if (!self) return;
    self->ShowSplashLoading();
    self->HideConsentLoading();
  };
}

void GameLoad::OnStarted() {
  Engine::current().time().setTimeScale(1.f);
  AdManagement* ads = AdManagement::instance.get();
  ConsentController* c = consent();
  if (!ads || !c) {
    // Without the ad service there is no consent to ask for: straight on to the splash bar.
    Log::warning("GameLoad: there is no advertising service; the splash bar starts at once");
    ShowSplashLoading();
    return;
  }
  listenToConsent(*c);
  ads->CheckGameStatus();
}

// Consent obtained by a form the boot screen did not hear end (the options form of an earlier
// visit, say) still lets the splash bar start.
void GameLoad::Update() {
  if (consentSeen_) return;
  ConsentController* c = consent();
  if (!c || c->ConsentState() != ConsentStatus::Obtained) return;
  consentSeen_ = true;
  ShowSplashLoading();
  HideConsentLoading();
}

void GameLoad::ShowConsentLoading() {
  if (ConsentLoadingScreen) ConsentLoadingScreen->setActive(true);
}

void GameLoad::ShowSplashLoading() {
  if (SplashLoadingScreen) SplashLoadingScreen->setActive(true);
}

void GameLoad::HideConsentLoading() {
  if (ConsentLoadingScreen) ConsentLoadingScreen->setActive(false);
}

}  // namespace hs
