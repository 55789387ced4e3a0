#pragma once

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace hs {

class Collider;

// A zone the player walks into while a conversation or a popup is on screen waits: it acts
// once they have closed, if the player is still inside, so that no step of a level runs
// under a conversation and none is lost to it.
class HeldEnter {
 public:
  // From an enter report: true when the zone may act now; otherwise the enter is held.
  bool admit(const Collider& other);
  // From a stay report: true once, when a held enter may act.
  bool release(const Collider& other);
  // From an exit report: a player who walked out is no longer waited for.
  void exited(const Collider& other);

 private:
  Handle<SceneObject> waiting_;
};

}  // namespace hs
