#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hs {

class Component;

// A node of an intrusive, circular, doubly linked list; a node unlinks itself without knowing
// which list holds it, so stopping a routine never searches.
struct RoutineLink {
  RoutineLink* prev = this;
  RoutineLink* next = this;

  bool linked() const { return next != this; }
  void unlink() {
    prev->next = next;
    next->prev = prev;
    prev = next = this;
  }
  void pushBack(RoutineLink& node) {  // on a sentinel: append `node`
    node.unlink();
    node.prev = prev;
    node.next = this;
    prev->next = &node;
    prev = &node;
  }
  bool empty() const { return !linked(); }
};

enum class WaitKind : uint8_t { None, NextFrame, ScaledTime, UnscaledTime, EndOfFrame };

class Routine;

struct RoutinePromise {
  RoutineLink waitLink;   // the scheduler's list for the current wait (outermost routine only)
  RoutineLink ownerLink;  // the owning component's list of routines (outermost routine only)
  RoutinePromise* root = this;           // the outermost routine of a nested chain
  std::coroutine_handle<> leaf;          // outermost only: the innermost routine, resumed next
  std::coroutine_handle<> continuation;  // nested only: the routine awaiting this one
  std::exception_ptr failure;            // nested only: rethrown in the awaiting routine
  Component* owner = nullptr;
  double wakeAt = 0;
  uint64_t suspendFrame = 0;
  uint32_t id = 0;
  WaitKind wait = WaitKind::None;
  bool running = false;
  bool stopRequested = false;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  auto final_suspend() noexcept {
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> self) noexcept {
        RoutinePromise& p = self.promise();
        if (p.continuation) {
          p.root->leaf = p.continuation;
          return p.continuation;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    return FinalAwaiter{};
  }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;
};

using RoutineCoro = std::coroutine_handle<RoutinePromise>;

// A timed routine: a coroutine started on a component. `co_await` a wait to pause it, or another
// Routine to run that one to its end first.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;

  Routine() = default;
  explicit Routine(RoutineCoro coro) : coro_(coro) {}
  Routine(Routine&& other) noexcept : coro_(std::exchange(other.coro_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (coro_) coro_.destroy();
      coro_ = std::exchange(other.coro_, {});
    }
    return *this;
  }
  ~Routine() {
    if (coro_) coro_.destroy();
  }

  RoutineCoro release() { return std::exchange(coro_, {}); }
  explicit operator bool() const { return static_cast<bool>(coro_); }

  auto operator co_await() && noexcept {
    struct NestedAwaiter {
      RoutineCoro child;
      bool await_ready() noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(RoutineCoro parent) noexcept {
        RoutinePromise& c = child.promise();
        c.root = parent.promise().root;
        c.continuation = parent;
        c.owner = parent.promise().root->owner;
        c.root->leaf = child;
        return child;
      }
      void await_resume() {
        if (child && child.promise().failure) std::rethrow_exception(child.promise().failure);
      }
    };
    return NestedAwaiter{coro_};
  }

 private:
  RoutineCoro coro_;
};

inline Routine RoutinePromise::get_return_object() {
  return Routine(RoutineCoro::from_promise(*this));
}

// The waits a routine can make.
struct WaitSeconds {
  float seconds;  // scaled time: stands still while the time scale is 0
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoro self) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitUnscaledSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoro self) const noexcept;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoro self) const noexcept;
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineCoro self) const noexcept;
  void await_resume() const noexcept {}
};

using RoutineId = uint32_t;

class Time;

// Owns every running routine and resumes them at their moments of the frame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  static RoutineScheduler& current();

  // Runs the routine up to its first wait; 0 if it finished (or failed) in that first step.
  RoutineId start(Component& owner, Routine routine, RoutineLink& ownerList);
  void stop(RoutinePromise& root);
  void stopAll(RoutineLink& ownerList);
  bool stop(RoutineLink& ownerList, RoutineId id);

  void resumeNextFrameAndTimed();
  void resumeEndOfFrame();

  void suspend(RoutineCoro leaf, WaitKind kind, double seconds);
  size_t waitingCount() const;

 private:
  void resumeList(RoutineLink& list, WaitKind kind);
  bool due(const RoutinePromise& p, WaitKind kind) const;
  void resume(RoutinePromise& root);
  void finishIfDone(RoutinePromise& root);

  const Time& time_;
  RoutineLink nextFrame_, scaled_, unscaled_, endOfFrame_;
  // The soonest wake-up in each timed list: most frames wake nobody and skip the walk.
  double scaledEarliest_ = kNever;
  double unscaledEarliest_ = kNever;
  static constexpr double kNever = 1e300;
  RoutineId nextId_ = 1;
};

}  // namespace hs
