#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/reflect.h"

namespace hs {

// Starts the analytics service when its scene starts and logs the game's events. This stand-in
// writes events to the log and, when a data directory is set, to <data dir>/analytics.jsonl.
class Analytics final : public Component {
  HS_COMPONENT(Analytics)
 public:
  // Set by the dependency check, which completes on a worker thread.
  static inline std::atomic<bool> isAnalyticsReady = false;

  // What the stand-in's dependency check answers; tests choose an unavailable state.
  enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing };
  static inline std::atomic<DependencyStatus> standInStatus = DependencyStatus::Available;

  // The standard event names; the level events append the level index ("level_start0").
  static constexpr const char* kLevelStart = "level_start";
  static constexpr const char* kLevelUp = "level_up";

  static void LogEvent(const std::string& name);
  static void LevelStart(int levelIndex) { LogEvent(kLevelStart + std::to_string(levelIndex)); }
  static void LevelUp(int levelIndex) { LogEvent(kLevelUp + std::to_string(levelIndex)); }

  void OnStarted() override;
  // Waits for a check still running, so it never outlives the game that asked for it.
  ~Analytics() override;

 private:
  static void DependenciesChecked(DependencyStatus status);
  std::jthread dependencyCheck_;
};

// Where analytics events are kept: one JSON object per line. Nothing is written until the app
// sets a data directory.
class AnalyticsLog {
 public:
  static void setDataDir(const std::filesystem::path& dir);
  static void clear();
  static void append(const std::string& event);
};

}  // namespace hs
