/*
 * Names dependency statuses and runs a dependency check that reports a preset answer from a worker
 * thread. One thread is kept at a time, and it is joined before the next check starts and on
 * destruction.
 */
#include "platform/analytics/analytics_sdk.h"

namespace hs {

std::string_view toString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    default:
      return "UnavailableUpdateRequired";
  }
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // Assigning over a thread that is still joinable would end the program. For the same reason
  // `done` must not start a check or call join itself, as a thread cannot join itself.
  join();
  // The status is copied here, so changing `answer` later does not affect a check already started.
  worker_ = std::thread([status = answer, done = std::move(done)] {
    if (done) done(status);
  });
}

void AnalyticsSdk::join() {
  if (worker_.joinable()) worker_.join();
}

AnalyticsSdk& AnalyticsSdk::shared() {
  static AnalyticsSdk sdk;
  return sdk;
}

}  // namespace hs
