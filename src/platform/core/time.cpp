#include "platform/core/time.h"

#include <ctime>

namespace hs {

std::chrono::system_clock::time_point Time::now() const {
  return fixedClock_ ? *fixedClock_ : std::chrono::system_clock::now();
}

int Time::dayOfYear() const {
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_yday + 1;
}

void Time::beginFrame(float unscaledSeconds) {
  ++frameCount_;
  unscaledDeltaTime_ = unscaledSeconds;
  deltaTime_ = unscaledSeconds * timeScale_;
  unscaledTime_ += unscaledSeconds;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
}

bool Time::takeFixedStep() {
  // A hair of tolerance so that a 1/60 s frame always holds exactly one 1/60 s step.
  if (fixedAccumulator_ + 1e-7 < fixedDeltaTime_) return false;
  fixedAccumulator_ -= fixedDeltaTime_;
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
  return true;
}

}  // namespace hs
