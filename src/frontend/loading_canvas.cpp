/*
 * Fills the splash bar a little each frame and asks for the menu scene once it is full, while a
 * routine started alongside it waits to offer the app-open ad.
 */
#include "frontend/loading_canvas.h"

#include "ads/ad_management.h"
#include "game/score_manager.h"
#include "platform/core/engine.h"

namespace hs {

void LoadingCanvas::Reflect(Reflector<LoadingCanvas>& r) {
  r.field("FillImage", &LoadingCanvas::FillImage);
}
HS_DEFINE_COMPONENT(LoadingCanvas)

void LoadingCanvas::OnStarted() {
  if (ScoreManager::Instance) ScoreManager::Instance->HideCoins();
  FillImage->setFillAmount(0.f);
  Engine::current().time().setTimeScale(1.f);
  startRoutine(offerAppOpenAd());
}

Routine LoadingCanvas::offerAppOpenAd() {
  co_await WaitSeconds{kAppOpenAdAfter};
  if (AdManagement::instance) AdManagement::instance->ShowAppOpenAd();
}

void LoadingCanvas::Update() {
  if (menuAsked_) return;
  Engine& engine = Engine::current();
  if (FillImage->fillAmount() < 1.f) {
    // At 0.085 a second a full bar takes 1 / 0.085, about 11.8 s, so the ad offer at 9 s comes at
    // roughly 77% fill.
    FillImage->setFillAmount(FillImage->fillAmount() + engine.time().deltaTime() * kFillPerSecond);
    return;
  }
  // Asked for once: the scene change happens at the end of the frame.
  menuAsked_ = true;
  engine.loadScene("MainMenu");
}

}  // namespace hs
