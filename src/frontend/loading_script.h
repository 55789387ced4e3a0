#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace hs {

// The "Loading" scene's loader: shows the loading banner, offers the loading interstitial
// before the game scene, and loads the next scene in the background behind a progress bar.
class LoadingScript final : public Component {
  HS_COMPONENT(LoadingScript)
 public:
  Handle<SceneObject> loadingObj;
  Handle<SceneObject> loadingFiller;
  std::string sceneToLoad = "MainScene";

  void OnStarted() override;
  void OnDestroyed() override;

 private:
  Routine load();
};

}  // namespace hs
