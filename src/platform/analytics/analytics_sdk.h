#pragma once

#include <functional>
#include <string_view>
#include <thread>

namespace hs {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableUpdateRequired
};
std::string_view toString(DependencyStatus status);

// The local stand-in for the analytics service: its dependency check completes on a worker
// thread, as the real one may, with the status a test or the driver chose. Events themselves
// are written by the game to a local file; nothing goes over a network.
class AnalyticsSdk {
 public:
  static inline const char* EventLevelStart = "level_start";
  static inline const char* EventLevelUp = "level_up";

  ~AnalyticsSdk() { join(); }

  // Starts the check; `done` runs once, on a worker thread.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // Waits for a running check (shutdown, tests).
  void join();

  DependencyStatus answer = DependencyStatus::Available;

  static AnalyticsSdk& shared();

 private:
  std::thread worker_;
};

}  // namespace hs
