/*
 * Advances scaled and unscaled time once per frame and hands out fixed steps from the accumulated
 * scaled time. Calendar dates come from a separate clock, which can be pinned.
 */
#include "platform/core/time.h"

#include <ctime>

namespace hs {

std::chrono::system_clock::time_point Time::now() const {
  return fixedClock_ ? *fixedClock_ : std::chrono::system_clock::now();
}

int Time::dayOfYear() const {
  return localDate().dayOfYear();
}

LocalDate Time::localDate() const {
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Time::setDate(const LocalDate& date) {
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = 12;
  // Lets mktime work out whether daylight saving applies on that date.
  local.tm_isdst = -1;
  fixedClock_ = std::chrono::system_clock::from_time_t(std::mktime(&local));
}

void Time::beginFrame(float unscaledSeconds) {
  ++frameCount_;
  unscaledDeltaTime_ = unscaledSeconds;
  deltaTime_ = unscaledSeconds * timeScale_;
  unscaledTime_ += unscaledSeconds;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
}

// Takes one step per call, so it is called until it returns false: at scale 1, a 0.05 s frame
// gives three 1/60 s steps.
bool Time::takeFixedStep() {
  // A hair of tolerance so that a 1/60 s frame always holds exactly one 1/60 s step.
  if (fixedAccumulator_ + 1e-7 < fixedDeltaTime_) return false;
  fixedAccumulator_ -= fixedDeltaTime_;
  // The tolerance can leave a tiny negative rest.
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
  return true;
}

}  // namespace hs
