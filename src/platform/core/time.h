#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/core/local_date.h"

namespace hs {

// The clock of the frame loop. Headless runs and tests step a fixed frame time, so every run
// repeats exactly.
class Time {
 public:
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
  uint64_t frameCount() const { return frameCount_; }

  // The local date and time: the system clock unless a test or the driver set one.
  std::chrono::system_clock::time_point now() const;
  void setClock(std::optional<std::chrono::system_clock::time_point> fixed) { fixedClock_ = fixed; }
  // Day of the year, 1 to 366, of the local date.
  int dayOfYear() const;
  LocalDate localDate() const;
  // Fixes the clock at noon of `date`, local time, so that a time zone never moves the day.
  void setDate(const LocalDate& date);

  // Called by the frame loop at the start of a frame.
  void beginFrame(float unscaledSeconds);
  // Fixed steps: scaled time accumulates, each step consumes one fixed delta.
  bool takeFixedStep();

 private:
  float timeScale_ = 1.f;
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float fixedDeltaTime_ = 1.f / 60.f;
  double fixedAccumulator_ = 0.0;
  uint64_t frameCount_ = 0;
  std::optional<std::chrono::system_clock::time_point> fixedClock_;
};

}  // namespace hs
