#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace hs {

class SceneObject;

// Runs functions after a delay, on scaled or unscaled time, ticking each frame. A timer whose
// owner object is destroyed ends without its finish action.
class Timers {
 public:
  struct Spec {
    float duration = 0.f;
    std::function<void()> onFinish;
    std::function<void(float passedSeconds)> onUpdate;
    Handle<SceneObject> owner;  // empty: no owner, the timer always runs to its end
    bool unscaled = false;
  };
  using Id = uint32_t;

  Id start(Spec spec);
  // A call that fires once when the timer's passed time reaches `atSeconds`.
  void addCallback(Id timer, float atSeconds, std::function<void()> call);
  void cancel(Id timer);
  bool running(Id timer) const;
  size_t count() const { return timers_.size(); }

  // Frame loop: advances every timer by the frame's scaled or unscaled time.
  void tick(float scaledDelta, float unscaledDelta);

 private:
  struct Callback {
    float at;
    std::function<void()> call;
    bool fired = false;
  };
  struct Running {
    Id id;
    Spec spec;
    bool owned;
    float passed = 0.f;
    std::vector<Callback> callbacks;
    bool done = false;
  };
  Running* find(Id id);
  std::vector<std::unique_ptr<Running>> timers_;
  Id nextId_ = 1;
};

}  // namespace hs
