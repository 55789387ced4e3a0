// Activity content that would stall or misdraw at play is reported when the file is read.

#include <gmock/gmock.h>

#include <filesystem>

#include "game/game_types.h"
#include "platform/platform_types.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;

// The whole error list is matched in order, so an extra report, a reworded message or a different
// reading order fails as surely as a missed mistake.
TEST(ActivityValidateTest, EachMistakeIsNamedWithItsObjectAndField) {
  registerPlatformTypes();
  registerGameTypes();
  // The fixtures are found beside this source file, so the test does not depend on the directory
  // it is run from.
  const fs::path dir = fs::path(__FILE__).parent_path() / "fixtures";
  const fs::path file = dir / "bad_activities.json";
  Scene scene("fixture");
  Diagnostics diag;
  EXPECT_FALSE(readSceneFile(file, dir, scene, diag));
  // Errors start with the file's path in generic form, with forward slashes, so the expected
  // prefix is built the same way.
  const std::string at = file.generic_string() + ": ";
  EXPECT_THAT(
      diag.errors(),
      ::testing::ElementsAre(
          at + "Mom/Wrist: FigurePoint.point: 'elbow' is no point of a figure (head, neck, "
               "chest, leftHand, rightHand, leftWrist, rightWrist, leftEar, rightEar)",
          at + "Exercise: LetsdoExercise.filledAmount: filledAmount is 0; each press must fill "
               "a share above 0",
          at + "Workout: Exercise.letsE[1].eR: a group needs at least one exercise",
          at + "MakeUp: LetsDoMakeUp.ringMatrial: 2 ring buttons but 1 materials"));
}

}  // namespace
}  // namespace hs::testing
