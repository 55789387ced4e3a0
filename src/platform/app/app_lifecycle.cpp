/*
 * Carries out the steps that go with leaving and re-entering the foreground, and counts low-memory
 * warnings. The background flag turns repeated reports into no-ops, so each pause of the sound is
 * matched by one resume. Application is told of both directions, while the listeners kept here
 * hear only of a return, and after it.
 */
#include "platform/app/app_lifecycle.h"
#include "platform/app/application.h"

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/settings_store.h"

namespace hs {

AppLifecycle& AppLifecycle::of(Engine& engine) {
  if (AppLifecycle* existing = engine.service<AppLifecycle>()) return *existing;
  return engine.provide(std::make_unique<AppLifecycle>());
}

int AppLifecycle::addForegroundListener(ForegroundListener listener) {
  foregroundListeners_.emplace_back(nextListener_, std::move(listener));
  // Ids count up and are not reused, so an old id cannot remove a newer listener.
  return nextListener_++;
}

void AppLifecycle::removeForegroundListener(int id) {
  std::erase_if(foregroundListeners_, [id](const auto& entry) { return entry.first == id; });
}

void AppLifecycle::enterBackground(Engine& engine) {
  if (background_) return;
  background_ = true;
  engine.audio().pauseAll(true);
  // A failed flush is only logged; the move to the background goes on.
  if (!engine.settings().flush()) Log::warning("app: the saved settings could not be flushed");
  Log::info("app: in the background, the game is paused");
  Application::of(engine).notifyForeground(false);
}

void AppLifecycle::enterForeground(Engine& engine) {
  if (!background_) return;
  background_ = false;
  engine.audio().pauseAll(false);
  Log::info("app: back in the foreground");
  // The ads and the connection check hear it through the application service.
  Application::of(engine).notifyForeground(true);
  // A listener may remove itself while it is told.
  const auto listeners = foregroundListeners_;
  // The copy fixes who is told: a listener removed by an earlier one in this round is still
  // called, and one added now waits for the next return.
  for (const auto& [id, listener] : listeners) listener();
}

void AppLifecycle::lowMemory() {
  ++lowMemoryWarnings_;
  Log::warning("app: the system reports that memory is low");
}

}  // namespace hs
