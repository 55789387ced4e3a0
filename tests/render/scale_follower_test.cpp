// The scene's scale where nobody chose one: fed frame times, never timed.

#include <gtest/gtest.h>

#include <vector>

#include "render/scale_follower.h"

namespace hs::testing {
namespace {

using render::ScaleFollower;

constexpr double kSlow = 1.0 / 50.0, kRoomy = 1.0 / 90.0, kJustMet = 1.0 / 64.0;

// A group of frames all taking `seconds`; the scale after each group.
std::vector<float> feedGroups(ScaleFollower& follower, double seconds, int groups) {
  std::vector<float> scales;
  for (int g = 0; g < groups; ++g) {
    for (int f = 0; f < ScaleFollower::kFramesJudged; ++f) follower.frame(seconds);
    scales.push_back(follower.scale());
  }
  return scales;
}

TEST(ScaleFollower, StepsDownWhileSlowToTheFloorAndBackUpToTheDefaultWithRoom) {
  ScaleFollower follower(0.65f);
  EXPECT_FLOAT_EQ(follower.scale(), 0.65f);
  const std::vector<float> down = feedGroups(follower, kSlow, 5);
  ASSERT_EQ(down.size(), 5u);
  EXPECT_NEAR(down[0], 0.60f, 1e-5f);
  EXPECT_NEAR(down[1], 0.55f, 1e-5f);
  EXPECT_FLOAT_EQ(down[2], ScaleFollower::kFloor);
  EXPECT_FLOAT_EQ(down[4], ScaleFollower::kFloor) << "never below the floor";

  // Frames that meet the budget without clear room hold the scale where it is.
  EXPECT_EQ(feedGroups(follower, kJustMet, 6).back(), ScaleFollower::kFloor);

  // With room: a step up every second group, up to the default and no further.
  const std::vector<float> up = feedGroups(follower, kRoomy, 10);
  EXPECT_FLOAT_EQ(up[0], ScaleFollower::kFloor) << "one roomy group is not yet clear room";
  EXPECT_NEAR(up[1], 0.55f, 1e-5f);
  EXPECT_NEAR(up[3], 0.60f, 1e-5f);
  EXPECT_NEAR(up[5], 0.65f, 1e-5f);
  EXPECT_NEAR(up[9], 0.65f, 1e-5f);
}

TEST(ScaleFollower, OneSlowFrameOrAHitchChangesNothing) {
  ScaleFollower follower(0.65f);
  // A group of fast frames with one long one: its mean is still within the budget.
  follower.frame(0.05);
  for (int f = 1; f < ScaleFollower::kFramesJudged; ++f) follower.frame(kRoomy);
  EXPECT_FLOAT_EQ(follower.scale(), 0.65f);

  // A scene loading (one very long frame) is no measure of drawing: it drops the group, and the
  // slow frames before it do not count towards the next.
  for (int f = 0; f < ScaleFollower::kFramesJudged - 1; ++f) follower.frame(kSlow);
  follower.frame(2.0);
  follower.frame(kSlow);
  EXPECT_FLOAT_EQ(follower.scale(), 0.65f);

  // Nor do frames whose scene was hidden.
  for (int f = 0; f < ScaleFollower::kFramesJudged - 2; ++f) follower.frame(kSlow);
  follower.skip();
  follower.frame(kSlow);
  follower.frame(kSlow);
  EXPECT_FLOAT_EQ(follower.scale(), 0.65f);
}

TEST(ScaleFollower, AStepUpTakenBackSoonWaitsLongerBeforeTheNext) {
  ScaleFollower follower(0.65f);
  feedGroups(follower, kSlow, 1);
  ASSERT_NEAR(follower.scale(), 0.60f, 1e-5f);
  // Roomy at 0.6, too slow at 0.65: the machine sits between the two sizes.
  feedGroups(follower, kRoomy, 2);
  ASSERT_NEAR(follower.scale(), 0.65f, 1e-5f);
  feedGroups(follower, kSlow, 1);
  ASSERT_NEAR(follower.scale(), 0.60f, 1e-5f);
  // Now four roomy groups are needed, then eight: the size changes ever more rarely.
  const std::vector<float> wait = feedGroups(follower, kRoomy, 4);
  EXPECT_NEAR(wait[2], 0.60f, 1e-5f);
  EXPECT_NEAR(wait[3], 0.65f, 1e-5f);
  feedGroups(follower, kSlow, 1);
  EXPECT_NEAR(feedGroups(follower, kRoomy, 7).back(), 0.60f, 1e-5f);
  EXPECT_NEAR(feedGroups(follower, kRoomy, 1).back(), 0.65f, 1e-5f);

  // A step up that holds for a while is trusted: a slow spell later does not lengthen the wait.
  feedGroups(follower, kJustMet, ScaleFollower::kGroupsAStepUpIsOnTrial);
  feedGroups(follower, kSlow, 1);
  EXPECT_NEAR(feedGroups(follower, kRoomy, 8).back(), 0.65f, 1e-5f);
}

TEST(ScaleFollower, ADefaultBelowTheFloorStaysPutAndANewDefaultIsTheCeiling) {
  // A screen so dense that the device's default is already under the floor.
  ScaleFollower follower(0.4f);
  EXPECT_FLOAT_EQ(feedGroups(follower, kSlow, 3).back(), 0.4f);

  ScaleFollower resized(0.65f);
  feedGroups(resized, kSlow, 2);
  ASSERT_NEAR(resized.scale(), 0.55f, 1e-5f);
  resized.setCeiling(0.55f);
  EXPECT_FLOAT_EQ(resized.scale(), ScaleFollower::kFloor);
  EXPECT_NEAR(feedGroups(resized, kRoomy, 2).back(), 0.55f, 1e-5f);
  EXPECT_NEAR(feedGroups(resized, kRoomy, 4).back(), 0.55f, 1e-5f) << "not above the ceiling";
}

// With the swap waiting for the display, frames that fit last a refresh each: a display a little
// slower than 60 a second, or the clock's jitter, is no reason to draw smaller; missed refreshes
// are.
TEST(ScaleFollower, FramesPacedByTheDisplayAreSlowOnlyWhenTheyMissRefreshes) {
  constexpr double kRefresh5994 = 1.0 / 59.94, kMissed = 2.0 / 60.0;
  ScaleFollower paced(0.65f);
  paced.setPacedByDisplay(true);
  EXPECT_FLOAT_EQ(feedGroups(paced, kRefresh5994, 8).back(), 0.65f);
  // Every fifth frame missing its refresh.
  for (int f = 0; f < ScaleFollower::kFramesJudged; ++f)
    paced.frame(f % 5 == 0 ? kMissed : 1.0 / 60.0);
  EXPECT_NEAR(paced.scale(), 0.60f, 1e-5f);

  ScaleFollower unpaced(0.65f);
  EXPECT_NEAR(feedGroups(unpaced, kRefresh5994, 1).back(), 0.60f, 1e-5f);
}

}  // namespace
}  // namespace hs::testing
