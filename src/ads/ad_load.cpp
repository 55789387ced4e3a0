/*
 * Runs the ad panel on two unscaled timers. ShowPanel starts one that covers all three phases, and
 * its callback at timeBeforeLoad starts a second that fills the bar during LoadingTime. With 1 s
 * for each phase the bar fills from 1 s to 2 s and the panel closes at 3 s. Both timers belong to
 * this object, and their callbacks test a handle before touching it.
 */
#include "ads/ad_load.h"

#include "platform/core/engine.h"

namespace hs {

void AdLoad::Reflect(Reflector<AdLoad>& r) {
  r.field("timeBeforeLoad", &AdLoad::timeBeforeLoad)
      .field("LoadingTime", &AdLoad::LoadingTime)
      .field("timeafterLoad", &AdLoad::timeafterLoad)
      .field("loadingCanvas", &AdLoad::loadingCanvas)
      .field("loadingFiller", &AdLoad::loadingFiller)
      .op("ShowPanel", static_cast<void (AdLoad::*)()>(&AdLoad::ShowPanel))
      .op("StartFiller", &AdLoad::StartFiller)
      .op("SetFiller", &AdLoad::SetFiller);
}
HS_DEFINE_COMPONENT(AdLoad)

void AdLoad::OnCreated() {
  Engine& engine = Engine::current();
  // The older panel's whole object goes, not just its component, before this one takes over the
  // shared handle.
  if (_instance && _instance.get() != this) engine.destroy(_instance->object());
  engine.keepAcrossLoads(object());
  _instance = this;
  loadingCanvas->object().setActive(false);
}

void AdLoad::ShowPanel(std::function<void()> onComplete) {
  loadingCanvas->object().setActive(true);
  loadingFiller->setFillAmount(0.f);
  Handle<AdLoad> self(this);
  Timers::Spec spec;
  spec.duration = timeBeforeLoad + LoadingTime + timeafterLoad;
  spec.unscaled = true;
  spec.owner = &object();
  // The completion runs while the canvas is still up, so the screen change happens behind it.
  spec.onFinish = [self, onComplete = std::move(onComplete)] {
    // The caller's screen change may fail; the panel closes all the same.
    if (onComplete) Engine::current().guarded(self.get(), "ad break completion", onComplete);
    // Tested after the completion, because that may have destroyed this panel, for example by
    // bringing in a newer one.
    if (!self) return;
    self->loadingCanvas->object().setActive(false);
    self->loadingFiller->setFillAmount(0.f);
  };
  Timers& timers = Engine::current().timers();
  // The timer is started first because addCallback needs its id.
  const Timers::Id id = timers.start(std::move(spec));
  timers.addCallback(id, timeBeforeLoad, [self] {
    if (self) self->StartFiller();
  });
}

void AdLoad::StartFiller() {
  Handle<AdLoad> self(this);
  Timers::Spec spec;
  spec.duration = LoadingTime;
  spec.unscaled = true;
  spec.owner = &object();
  spec.onUpdate = [self](float passed) {
    if (self) self->SetFiller(passed);
  };
  Engine::current().timers().start(std::move(spec));
}

void AdLoad::SetFiller(float passedTime) {
  // A zero filling time is bad content; show the bar full rather than divide by it.
  loadingFiller->setFillAmount(LoadingTime > 0.f ? passedTime / LoadingTime : 1.f);
}

}  // namespace hs
