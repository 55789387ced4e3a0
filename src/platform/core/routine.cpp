/*
 * Runs coroutines across frames. start() resumes a routine until its first wait, whose awaiter
 * calls suspend() to file the outermost promise in the list for that kind of wait. The two
 * per-frame passes walk those lists through resumeList(), which resumes what due() accepts and
 * puts the rest back. Waits reach the scheduler through g_current, so start() and both passes set
 * it before running a routine. A finished or stopped routine is destroyed in finishIfDone().
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace hs {
namespace {

RoutineScheduler* g_current = nullptr;

// Steps back from the embedded link to its promise, so it must not be given a list's sentinel.
RoutinePromise& promiseOf(RoutineLink& waitLink) {
  return *reinterpret_cast<RoutinePromise*>(reinterpret_cast<char*>(&waitLink) -
                                            offsetof(RoutinePromise, waitLink));
}
RoutinePromise& promiseOfOwnerLink(RoutineLink& ownerLink) {
  return *reinterpret_cast<RoutinePromise*>(reinterpret_cast<char*>(&ownerLink) -
                                            offsetof(RoutinePromise, ownerLink));
}

}  // namespace

void RoutinePromise::unhandled_exception() noexcept {
  // A continuation means another routine awaits this one; without it this is the outermost, and
  // the engine gets the report.
  if (continuation) {
    failure = std::current_exception();  // the awaiting routine rethrows it
    return;
  }
  if (Engine::exists()) Engine::current().reportFailure(owner, "routine", std::current_exception());
}

void WaitSeconds::await_suspend(RoutineCoro self) const noexcept {
  RoutineScheduler::current().suspend(self, WaitKind::ScaledTime, seconds);
}
void WaitUnscaledSeconds::await_suspend(RoutineCoro self) const noexcept {
  RoutineScheduler::current().suspend(self, WaitKind::UnscaledTime, seconds);
}
void NextFrame::await_suspend(RoutineCoro self) const noexcept {
  RoutineScheduler::current().suspend(self, WaitKind::NextFrame, 0);
}
void EndOfFrame::await_suspend(RoutineCoro self) const noexcept {
  RoutineScheduler::current().suspend(self, WaitKind::EndOfFrame, 0);
}

RoutineScheduler& RoutineScheduler::current() {
  return *g_current;
}

RoutineScheduler::~RoutineScheduler() {
  for (RoutineLink* list : {&nextFrame_, &scaled_, &unscaled_, &endOfFrame_})
    while (!list->empty()) stop(promiseOf(*list->next));
  if (g_current == this) g_current = nullptr;
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine, RoutineLink& ownerList) {
  g_current = this;
  RoutineCoro coro = routine.release();
  if (!coro) return 0;
  RoutinePromise& p = coro.promise();
  p.owner = &owner;
  p.leaf = coro;
  p.id = nextId_++;
  // Id 0 is what start() returns for an empty routine, so the counter skips it when it wraps after
  // 4294967295.
  if (nextId_ == 0) nextId_ = 1;
  ownerList.pushBack(p.ownerLink);
  // Copied out first: resume() destroys the promise if the routine ends in this first step.
  const RoutineId id = p.id;
  resume(p);
  return id;
}

void RoutineScheduler::suspend(RoutineCoro leaf, WaitKind kind, double seconds) {
  // The waiting coroutine may be nested, but the lists hold outermost promises, so the wait is
  // recorded there and leaf remembers where to go on.
  RoutinePromise& root = *leaf.promise().root;
  root.leaf = leaf;
  root.wait = kind;
  root.suspendFrame = time_.frameCount();
  if (root.stopRequested) return;  // stopped while running: destroyed once it returns
  switch (kind) {
    case WaitKind::ScaledTime:
      root.wakeAt = time_.time() + seconds;
      // A lower bound only: stopping a routine does not raise it, which costs at most one needless
      // walk and misses no wake-up.
      scaledEarliest_ = std::min(scaledEarliest_, root.wakeAt);
      scaled_.pushBack(root.waitLink);
      break;
    case WaitKind::UnscaledTime:
      root.wakeAt = time_.unscaledTime() + seconds;
      unscaledEarliest_ = std::min(unscaledEarliest_, root.wakeAt);
      unscaled_.pushBack(root.waitLink);
      break;
    case WaitKind::NextFrame:
      nextFrame_.pushBack(root.waitLink);
      break;
    case WaitKind::EndOfFrame:
      endOfFrame_.pushBack(root.waitLink);
      break;
    case WaitKind::None:
      break;
  }
}

void RoutineScheduler::resume(RoutinePromise& root) {
  root.waitLink.unlink();
  root.wait = WaitKind::None;
  // While this is set, stop() only flags the routine, so root is still alive when the call below
  // returns.
  root.running = true;
  root.leaf.resume();
  root.running = false;
  finishIfDone(root);
}

void RoutineScheduler::finishIfDone(RoutinePromise& root) {
  RoutineCoro coro = RoutineCoro::from_promise(root);
  if (!coro.done() && !root.stopRequested) return;
  root.waitLink.unlink();
  root.ownerLink.unlink();
  // Nested routines go too, as each awaiting frame holds the Routine that owns the next one.
  coro.destroy();
}

void RoutineScheduler::stop(RoutinePromise& root) {
  root.stopRequested = true;
  if (root.running) {
    // It is on the call stack: destroyed once it yields. Its owner may be gone by then.
    root.ownerLink.unlink();
    return;
  }
  finishIfDone(root);
}

void RoutineScheduler::stopAll(RoutineLink& ownerList) {
  RoutineLink* node = ownerList.next;
  while (node != &ownerList) {
    // Read before stop(), which unlinks the node and may free it.
    RoutineLink* next = node->next;
    stop(promiseOfOwnerLink(*node));
    node = next;
  }
}

bool RoutineScheduler::stop(RoutineLink& ownerList, RoutineId id) {
  for (RoutineLink* node = ownerList.next; node != &ownerList; node = node->next) {
    RoutinePromise& p = promiseOfOwnerLink(*node);
    if (p.id == id) {
      stop(p);
      return true;
    }
  }
  return false;
}

bool RoutineScheduler::due(const RoutinePromise& p, WaitKind kind) const {
  constexpr double kTolerance = 1e-9;
  switch (kind) {
    case WaitKind::EndOfFrame:
      return true;
    case WaitKind::NextFrame:
      // A routine that waits in frame 10 is due from frame 11. The timed waits test this too: a
      // zero-second wait made while nextFrame_ is resumed joins scaled_ before that list is walked
      // in the same pass.
      return p.suspendFrame < time_.frameCount();
    case WaitKind::ScaledTime:
      return p.suspendFrame < time_.frameCount() && p.wakeAt <= time_.time() + kTolerance;
    case WaitKind::UnscaledTime:
      return p.suspendFrame < time_.frameCount() && p.wakeAt <= time_.unscaledTime() + kTolerance;
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::resumeList(RoutineLink& list, WaitKind kind) {
  if (list.empty()) return;
  double* earliest = kind == WaitKind::ScaledTime     ? &scaledEarliest_
                     : kind == WaitKind::UnscaledTime ? &unscaledEarliest_
                                                      : nullptr;
  if (earliest) {
    const double now = kind == WaitKind::ScaledTime ? time_.time() : time_.unscaledTime();
    // Uses the same tolerance as due(); a stricter test here would skip a routine that due()
    // accepts.
    if (now + 1e-9 < *earliest) return;
    *earliest = kNever;  // found again below from those that keep waiting
  }
  // Take the whole list: routines that wait again during this pass join the real list and
  // are not resumed twice.
  RoutineLink taken;
  // Moves the nodes by relinking both ends to the new sentinel, which needs the non-empty list
  // checked above. A routine stopped during the pass still unlinks itself from here.
  taken.next = list.next;
  taken.prev = list.prev;
  taken.next->prev = &taken;
  taken.prev->next = &taken;
  list.next = list.prev = &list;
  while (!taken.empty()) {
    RoutinePromise& p = promiseOf(*taken.next);
    if (due(p, kind)) {
      resume(p);
    } else {
      // pushBack() unlinks the node from taken first, so the loop advances and the waiting
      // routines keep their order.
      list.pushBack(p.waitLink);
      if (earliest) *earliest = std::min(*earliest, p.wakeAt);
    }
  }
}

void RoutineScheduler::resumeNextFrameAndTimed() {
  g_current = this;
  resumeList(nextFrame_, WaitKind::NextFrame);
  resumeList(scaled_, WaitKind::ScaledTime);
  resumeList(unscaled_, WaitKind::UnscaledTime);
}

void RoutineScheduler::resumeEndOfFrame() {
  g_current = this;
  resumeList(endOfFrame_, WaitKind::EndOfFrame);
}

size_t RoutineScheduler::waitingCount() const {
  size_t n = 0;
  for (const RoutineLink* list : {&nextFrame_, &scaled_, &unscaled_, &endOfFrame_})
    for (const RoutineLink* node = list->next; node != list; node = node->next) ++n;
  return n;
}

}  // namespace hs
