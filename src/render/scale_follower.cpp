#include "render/scale_follower.h"

#include <algorithm>
#include <cmath>

namespace hs::render {

ScaleFollower::ScaleFollower(float ceiling) : ceiling_(ceiling) {}

float ScaleFollower::scale() const {
  const float floor = std::min(kFloor, ceiling_);
  const float stepped = ceiling_ - float(stepsDown_) * kStep;
  // Steps of 0.05 from 0.65 miss 0.5 by a rounding error; that is the floor all the same.
  return stepped < floor + 1e-3f ? floor : stepped;
}

void ScaleFollower::setCeiling(float ceiling) {
  ceiling_ = ceiling;
}

void ScaleFollower::setPacedByDisplay(bool paced) {
  slowSeconds_ = paced ? kPacedSlowShare * kBudgetSeconds : kBudgetSeconds;
}

void ScaleFollower::skip() {
  frames_ = 0;
  seconds_ = 0.0;
}

bool ScaleFollower::frame(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kHitchSeconds) {
    skip();
    return false;
  }
  seconds_ += seconds;
  if (++frames_ < kFramesJudged) return false;
  const double mean = seconds_ / frames_;
  skip();
  return judge(mean);
}

bool ScaleFollower::judge(double meanSeconds) {
  if (groupsSinceStepUp_ <= kGroupsAStepUpIsOnTrial) ++groupsSinceStepUp_;
  const float before = scale();
  if (meanSeconds > slowSeconds_) {
    roomyGroups_ = 0;
    ++stepsDown_;
    if (scale() == before) {
      --stepsDown_;  // at the floor already
      return false;
    }
    if (groupsSinceStepUp_ <= kGroupsAStepUpIsOnTrial)
      roomyGroupsNeeded_ = std::min(2 * roomyGroupsNeeded_, kRoomyGroupsMost);
    return true;
  }
  if (meanSeconds >= kRoomShare * kBudgetSeconds || stepsDown_ == 0) {
    roomyGroups_ = 0;
    return false;
  }
  if (++roomyGroups_ < roomyGroupsNeeded_) return false;
  roomyGroups_ = 0;
  groupsSinceStepUp_ = 0;
  // Steps below the floor were never taken: the first step up leaves the floor.
  while (stepsDown_ > 0 && scale() == before) --stepsDown_;
  return scale() != before;
}

}  // namespace hs::render
