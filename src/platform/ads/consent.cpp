#include "platform/ads/consent.h"

#include "platform/ads/ad_network.h"
#include "platform/core/engine.h"

namespace hs {

void ConsentController::Reflect(Reflector<ConsentController>& r) {
  r.field("consentRequired", &ConsentController::consentRequired)
      .field("formAnswer", &ConsentController::formAnswer)
      .op("LoadGame", &ConsentController::LoadGame)
      .op("ShowPrivacyOptionsForm", &ConsentController::ShowPrivacyOptionsForm);
}
HS_DEFINE_COMPONENT(ConsentController)

void ConsentController::GatherConsent(std::function<void(const std::string&)> done) {
  Handle<ConsentController> self(this);
  Timers::Spec spec;
  spec.duration = 0.f;
  spec.unscaled = true;
  spec.owner = &object();
  spec.onFinish = [self, done = std::move(done)] {
    if (!self) return;
    std::string error;
    if (!self->consentRequired) {
      self->state_ = ConsentStatus::NotRequired;
    } else if (self->formAnswer == "gathered") {
      self->state_ = ConsentStatus::Obtained;
    } else {
      self->state_ = ConsentStatus::Required;
      error = "consent form " + self->formAnswer;
    }
    self->complete_ = true;
    if (done) done(error);
  };
  Engine::current().timers().start(std::move(spec));
}

void ConsentController::LoadGame() {
  if (onLoadGame) onLoadGame();
}

void ConsentController::ShowPrivacyOptionsForm() {
  privacyOptionsShown_ = true;
  Log::info("ad consent: privacy options shown");
}

}  // namespace hs
