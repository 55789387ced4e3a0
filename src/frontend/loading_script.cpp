/*
 * Runs one routine from start to finish: it readies the screen, pauses for an interstitial when
 * the target is the game scene, then polls an asynchronous load and mirrors its progress in a bar.
 * The routine shows the banner but OnDestroyed() hides it, so after a failed load it stays up
 * until this component goes.
 */
#include "frontend/loading_script.h"

#include <stdexcept>

#include "ads/ad_management.h"
#include "game/score_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hs {

void LoadingScript::Reflect(Reflector<LoadingScript>& r) {
  r.field("loadingObj", &LoadingScript::loadingObj)
      .field("loadingFiller", &LoadingScript::loadingFiller)
      .field("sceneToLoad", &LoadingScript::sceneToLoad);
}
HS_DEFINE_COMPONENT(LoadingScript)

void LoadingScript::OnStarted() {
  startRoutine(load());
}

// The coin bar and the ads are optional here: without them the next scene still loads.
Routine LoadingScript::load() {
  Engine& engine = Engine::current();
  engine.time().setTimeScale(1.f);
  if (ScoreManager::Instance) ScoreManager::Instance->HideCoins();
  if (AdManagement::instance) AdManagement::instance->ShowLoadingBanner();
  if (sceneToLoad == "MainScene") {
    co_await WaitSeconds{1.f};
    // Looked up again, since the service may have gone during the one-second wait.
    if (AdManagement::instance) AdManagement::instance->ShowInterstitialLoading();
  }
  Image* filler = loadingFiller->getComponent<Image>();
  if (!filler)
    throw std::runtime_error("'" + loadingFiller->path() + "' (loadingFiller) carries no Image");
  Handle<Image> bar(filler);
  auto loading = Engine::current().loadSceneAsync(sceneToLoad);
  while (!loading->isDone) {
    // Tested on each pass before the bar is touched; ending the routine here leaves loadingObj in
    // place.
    if (loading->failed) {
      Log::error("loading '" + sceneToLoad + "' failed; staying on the loading screen");
      co_return;
    }
    bar->setFillAmount(loading->progress);
    // The last stretch of a load reports no progress; show it full meanwhile.
    if (bar->fillAmount() >= 0.9f) bar->setFillAmount(1.f);
    co_await NextFrame{};
  }
  Log::info("loading is complete");
  Engine::current().destroy(*loadingObj);
}

void LoadingScript::OnDestroyed() {
  if (AdManagement::instance) AdManagement::instance->HideLoadingBanner();
}

}  // namespace hs
