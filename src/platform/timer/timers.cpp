/*
 * Keeps a list of timers, advances them once a frame and runs their update, timed and finish
 * functions through the engine's guarded call. Cancelling or ending a timer only sets its done
 * flag, which lookups treat as gone. Entries are erased at the end of a tick, so those functions
 * may start or cancel timers during the pass.
 */
#include "platform/timer/timers.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

Timers::Id Timers::start(Spec spec) {
  auto timer = std::make_unique<Running>();
  timer->id = nextId_++;
  // Remembered because an empty handle later could mean either no owner or a destroyed one; only
  // the second ends the timer.
  timer->owned = static_cast<bool>(spec.owner);
  timer->spec = std::move(spec);
  const Id id = timer->id;
  timers_.push_back(std::move(timer));
  return id;
}

Timers::Running* Timers::find(Id id) {
  for (auto& t : timers_)
    if (t->id == id && !t->done) return t.get();
  return nullptr;
}

void Timers::addCallback(Id timer, float atSeconds, std::function<void()> call) {
  if (Running* t = find(timer)) t->callbacks.push_back({atSeconds, std::move(call)});
}

void Timers::cancel(Id timer) {
  if (Running* t = find(timer)) t->done = true;
}

bool Timers::running(Id timer) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& t) { return t->id == timer && !t->done; });
}

void Timers::tick(float scaledDelta, float unscaledDelta) {
  // Timers started by a timer's actions begin ticking next frame.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    Running* t = timers_[i].get();
    if (t->done) continue;
    if (t->owned && !t->spec.owner) {
      t->done = true;
      continue;
    }
    t->passed += t->spec.unscaled ? unscaledDelta : scaledDelta;
    // Float steps land a hair short of the end: the last tick reports the full duration.
    if (t->passed + 1e-6f >= t->spec.duration) t->passed = t->spec.duration;
    if (t->spec.onUpdate)
      Engine::current().guarded(nullptr, "timer", [&] { t->spec.onUpdate(t->passed); });
    for (size_t c = 0; c < t->callbacks.size(); ++c) {
      // Passed time stops at the duration, so a call set for 3 on a timer of 2 does not fire.
      if (t->callbacks[c].fired || t->passed + 1e-6f < t->callbacks[c].at) continue;
      t->callbacks[c].fired = true;
      // Copied first: the call may add another callback to this timer and move the vector's
      // storage.
      auto call = t->callbacks[c].call;
      Engine::current().guarded(nullptr, "timer", call);
    }
    if (t->passed >= t->spec.duration && !t->done) {
      t->done = true;
      if (t->spec.onFinish) {
        auto finish = t->spec.onFinish;
        Engine::current().guarded(nullptr, "timer", finish);
      }
    }
  }
  std::erase_if(timers_, [](const auto& t) { return t->done; });
}

}  // namespace hs
