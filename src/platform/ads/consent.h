#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/reflect.h"

namespace hs {

class Engine;

enum class ConsentStatus { NotRequired = 0, Required = 1, Obtained = 2 };

// The primary ad network's consent component. Whether consent is required is its setting
// (`consentRequired`). Where a person sits at the window, a required consent not yet obtained
// puts the form on screen ("ConsentCard" with "AcceptButton" and "DeclineButton") and the
// person's answer completes it; a run nobody watches answers by `formAnswer` on the next frame.
class ConsentController final : public Component {
  HS_COMPONENT(ConsentController)
 public:
  bool consentRequired = false;
  // "gathered" or "declined"; a declined form completes with an error text.
  std::string formAnswer = "gathered";
  // How long nobody-watching takes to answer a form that is needed, in unscaled seconds.
  float answerDelay = 0.f;

  // Gathers consent; `done` gets an error text, empty when consent allows ads.
  void GatherConsent(std::function<void(const std::string& error)> done);
  // Goes on to the game without (further) consent gathering.
  void LoadGame();
  void ShowPrivacyOptionsForm();
  bool IsConsentGatheringComplete() const { return complete_; }
  ConsentStatus ConsentState() const { return state_; }
  bool privacyOptionsShown() const { return privacyOptionsShown_; }

  // Where the load-game operation leads (set by the advertising service).
  std::function<void()> onLoadGame;
  // The boot screen's hooks: the form is needed now, and the game is about to load.
  std::function<void()> onFormShown;
  std::function<void()> onGameLoading;

  void OnDestroyed() override;

 private:
  void showForm(Engine& engine, std::function<void(const std::string& error)> done);
  Handle<SceneObject> form_;
  std::vector<std::function<void(const std::string& error)>> waiting_;
  bool complete_ = false;
  bool privacyOptionsShown_ = false;
  ConsentStatus state_ = ConsentStatus::NotRequired;
};

}  // namespace hs
