// Scene files that set a flag whose object they do not name are refused where they set it.

#include <gmock/gmock.h>

#include <filesystem>

#include "game/game_types.h"
#include "platform/platform_types.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;

// Reads a broken scene fixture and checks that the reading fails with one error for each flag
// whose object is missing, after registering the platform and game types so that the component
// names in it can be resolved.
TEST(AnimationContentCheck, FlagsWithoutTheirObjectsAreNamedByObjectAndField) {
  registerPlatformTypes();
  registerGameTypes();
  const fs::path fixtures = fs::path(__FILE__).parent_path() / "fixtures";
  const fs::path file = fixtures / "helpers_missing_objects.json";
  Scene scene("fixture");
  Diagnostics diag;
  EXPECT_FALSE(readSceneFile(file, fixtures, scene, diag));
  const std::string at = file.generic_string() + ": ";
  // ElementsAre fixes number and order, so reading must carry on past the first error and add
  // nothing else.
  EXPECT_THAT(
      diag.errors(),
      ::testing::ElementsAre(
          at + "StairFoot: shiftup.enable: 'enablei' is set, so 'enable' is required",
          at + "StairFoot: shiftup.humanmodel: 'othAnim' is set, so 'humanmodel' is required",
          at + "Dancer: AnimationPlay.rotation: 'rotatate' is set, so the pose for the "
               "second animation is required"));
}

}  // namespace
}  // namespace hs::testing
