/*
 * Checks the network on creation and again every frame; going offline raises the screen and stops
 * time, and here only Restore_Connection undoes both.
 */
#include "ads/check_connectivity.h"

#include "ads/ad_management.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"

namespace hs {
namespace {

bool reachable() {
  return Application::of(Engine::current()).InternetReachable();
}

}  // namespace

void CheckConnectivity::Reflect(Reflector<CheckConnectivity>& r) {
  r.field("Connection_Canvas", &CheckConnectivity::Connection_Canvas)
      .field("Editor", &CheckConnectivity::Editor)
      .op("Restore_Connection", &CheckConnectivity::Restore_Connection);
}
HS_DEFINE_COMPONENT(CheckConnectivity)

void CheckConnectivity::OnCreated() {
  check();
}

void CheckConnectivity::Update() {
  check();
}

void CheckConnectivity::check() {
  // With no canvas set, or with Editor on, losing the network does not stop play.
  if (reachable() || !Connection_Canvas || Editor) return;
  if (AdManagement* ads = AdManagement::instance.get()) ads->HideLargeBanners();
  Connection_Canvas->setActive(true);
  Engine::current().time().setTimeScale(0.f);
}

void CheckConnectivity::Restore_Connection() {
  // A press while still offline changes nothing, so the screen stays up and time stays stopped.
  if (!reachable()) return;
  Connection_Canvas->setActive(false);
  Engine::current().time().setTimeScale(1.f);
}

}  // namespace hs
