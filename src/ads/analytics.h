#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/core/reflect.h"

namespace hs {

// Starts the analytics service when its scene starts and logs the game's events: to the log
// and, when a data directory is set, to <data dir>/analytics.jsonl, one JSON object a line.
class Analytics final : public Component {
  HS_COMPONENT(Analytics)
 public:
  // Set by the analytics service's dependency check, which may finish on a worker thread.
  static inline std::atomic<bool> isAnalyticsReady = false;

  // The standard event names; the level events append the level index ("level_start0").
  static constexpr const char* kLevelStart = "level_start";
  static constexpr const char* kLevelUp = "level_up";

  static void LogEvent(const std::string& name);
  static void LevelStart(int levelIndex) { LogEvent(kLevelStart + std::to_string(levelIndex)); }
  static void LevelUp(int levelIndex) { LogEvent(kLevelUp + std::to_string(levelIndex)); }

  void OnStarted() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  // The check's answer, written by the worker; the frame loop logs a failure once.
  static inline std::atomic<int> checkedStatus_ = -1;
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
