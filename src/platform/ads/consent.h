#pragma once

#include <functional>
#include <string>

#include "platform/core/reflect.h"

namespace hs {

enum class ConsentStatus { NotRequired = 0, Required = 1, Obtained = 2 };

// The primary ad network's consent component. The local stand-in asks nobody: whether consent
// is required and how the form is answered are its settings (`consentRequired`, `formAnswer`),
// and the answer arrives on the next frame.
class ConsentController final : public Component {
  HS_COMPONENT(ConsentController)
 public:
  bool consentRequired = false;
  // "gathered" or "declined"; a declined form completes with an error text.
  std::string formAnswer = "gathered";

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

 private:
  bool complete_ = false;
  bool privacyOptionsShown_ = false;
  ConsentStatus state_ = ConsentStatus::NotRequired;
};

}  // namespace hs
