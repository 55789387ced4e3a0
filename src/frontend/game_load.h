#pragma once

#include "platform/ads/consent.h"
#include "platform/core/reflect.h"

namespace hs {

// The boot scene's controller: starts the consent flow and owns the scene's two screens, the
// consent screen (while the form is up) and the splash screen, whose bar leads to the menu.
class GameLoad final : public Component {
  HS_COMPONENT(GameLoad)
 public:
  static inline Handle<GameLoad> Instance;

  Handle<SceneObject> ConsentLoadingScreen;
  Handle<SceneObject> SplashLoadingScreen;

  void ShowConsentLoading();
  void ShowSplashLoading();
  void HideConsentLoading();

  void OnCreated() override;
  void OnStarted() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  ConsentController* consent() const;
  void listenToConsent(ConsentController& consent);
  bool consentSeen_ = false;
};

}  // namespace hs
