/*
 * Settles whether ads have the user's consent, either through a card on screen or through a timer
 * that answers from the settings. Both paths end by setting the state, marking the gathering
 * complete and calling the waiting callback with an error text or an empty one. The answer can
 * arrive after the component is gone, so both paths hold it by handle and check that first.
 */
#include "platform/ads/consent.h"

#include "platform/ads/ad_cards.h"
#include "platform/ads/ad_network.h"
#include "platform/core/engine.h"

namespace hs {

void ConsentController::Reflect(Reflector<ConsentController>& r) {
  r.field("consentRequired", &ConsentController::consentRequired)
      .field("formAnswer", &ConsentController::formAnswer)
      .field("answerDelay", &ConsentController::answerDelay)
      .op("LoadGame", &ConsentController::LoadGame)
      .op("ShowPrivacyOptionsForm", &ConsentController::ShowPrivacyOptionsForm);
}
HS_DEFINE_COMPONENT(ConsentController)

void ConsentController::GatherConsent(std::function<void(const std::string&)> done) {
  Engine& engine = Engine::current();
  // A person at the window answers the form; a run nobody watches answers by the setting.
  const bool personAnswers = !AdNetwork::of(engine).closesByItself;
  // Consent already obtained is not asked for again; such a request goes through the timer without
  // a delay.
  const bool formNeeded = consentRequired && state_ != ConsentStatus::Obtained;
  // Runs for an unattended answer too, before the delay starts.
  if (formNeeded && onFormShown) onFormShown();
  if (formNeeded && personAnswers) return showForm(engine, std::move(done));
  Handle<ConsentController> self(this);
  Timers::Spec spec;
  // The delay counts only where a form is needed. Otherwise the duration is 0, yet the answer
  // still comes through the timer.
  spec.duration = formNeeded && answerDelay > 0.f ? answerDelay : 0.f;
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
      // Any answer text but "gathered" counts as a refusal and becomes part of the error.
      self->state_ = ConsentStatus::Required;
      error = "consent form " + self->formAnswer;
    }
    self->complete_ = true;
    if (done) done(error);
  };
  engine.timers().start(std::move(spec));
}

void ConsentController::showForm(Engine& engine, std::function<void(const std::string&)> done) {
  // A second request while the form is up waits for the same answer.
  waiting_.push_back(std::move(done));
  // One card serves all requests: the callback is already queued, and a second card would leave
  // the first without a handle.
  if (form_) return;
  Handle<ConsentController> self(this);
  const auto answer = [self, &engine](bool accepted) {
    if (!self) return;
    if (self->form_) engine.destroy(*self->form_);
    // Cleared before the callbacks run, so that a callback asking for consent again can bring up a
    // new card.
    self->form_ = {};
    self->state_ = accepted ? ConsentStatus::Obtained : ConsentStatus::Required;
    self->complete_ = true;
    Log::info(accepted ? "ad consent: accepted" : "ad consent: declined");
    // The list is moved out first, because a callback that asks again appends to waiting_ and
    // would otherwise disturb this loop.
    const auto waiting = std::move(self->waiting_);
    self->waiting_.clear();
    for (const auto& done : waiting)
      if (done) done(accepted ? "" : "consent form declined");
  };
  form_ = buildConsentCard(
      engine, [answer] { answer(true); }, [answer] { answer(false); });
}

void ConsentController::OnDestroyed() {
  // The form never outlives the one who waits for its answer.
  if (form_) Engine::current().destroy(*form_);
}

void ConsentController::LoadGame() {
  if (onGameLoading) onGameLoading();
  if (onLoadGame) onLoadGame();
}

void ConsentController::ShowPrivacyOptionsForm() {
  privacyOptionsShown_ = true;
  Log::info("ad consent: privacy options shown");
}

}  // namespace hs
