#pragma once

#include "platform/core/engine.h"

namespace hs {

// A service that lives for the whole run: the first copy registers and survives scene loads; a
// copy that arrives with a later scene removes its own object before it starts. Returns whether
// `candidate` is the registered instance. Call it when the component is created.
template <class T>
bool keepFirstInstance(Handle<T>& instance, T& candidate) {
  Engine& engine = Engine::current();
  if (instance && instance.get() != &candidate) {
    engine.destroy(candidate.object());
    return false;
  }
  instance = &candidate;
  engine.keepAcrossLoads(candidate.object());
  return true;
}

}  // namespace hs
