/*
 * Polls two reflected fields on each update and pushes a changed value on, the outcome list to the
 * ad network and the online flag to the application service. Each field is compared with the copy
 * last applied, so an untouched field overwrites nothing that other code has set meanwhile.
 */
#include "platform/ads/ad_outcome_settings.h"

#include "platform/ads/ad_network.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"

namespace hs {

void AdOutcomeSettings::Reflect(Reflector<AdOutcomeSettings>& r) {
  r.field("outcomes", &AdOutcomeSettings::outcomes).field("online", &AdOutcomeSettings::online);
}
HS_DEFINE_COMPONENT(AdOutcomeSettings)

AdOutcomeSettings& AdOutcomeSettings::install(Engine& engine) {
  SceneObject& holder = engine.persistentScene().createObject("AdNetwork");
  AdOutcomeSettings& settings = holder.addComponent<AdOutcomeSettings>();
  // Both copies start from the present state, so the first Update sees no change.
  settings.online = settings.appliedOnline_ = Application::of(engine).InternetReachable();
  return settings;
}

void AdOutcomeSettings::Update() {
  Engine& engine = Engine::current();
  if (online != appliedOnline_) {
    appliedOnline_ = online;
    Application::of(engine).setInternetReachable(online);
    Log::info(online ? "network: reachable" : "network: offline");
  }
  if (outcomes == applied_) return;
  // Remembered before parsing, so a list that fails is reported once and not again on each update.
  applied_ = outcomes;
  AdOutcomes& current = AdNetwork::of(engine).outcomes;
  if (const std::string error = AdOutcomes::parse(outcomes, current); !error.empty()) {
    Log::error("ad outcomes '" + outcomes + "' not applied: " + error);
    return;
  }
  Log::info("ad outcomes: " + outcomes);
}

}  // namespace hs
