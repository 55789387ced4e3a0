// Every scene of the game read a second time, with nothing changed on disk, is copied from how it
// read the first time: the copy must be the scene the reading made, object for object.

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "platform/platform_types.h"
#include "platform/scene/parsed_content.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"
#include "support/scene_dump.h"

namespace hs::testing {
namespace {

class KeptScenesTest : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeptScenesTest, ReadAgainIsTheSameScene) {
  registerPlatformTypes();
  registerGameTypes();
  const SceneFileReader read = contentSceneReader(
      std::make_shared<ParsedContent>(folderContentFiles(HEARTHSIDE_CONTENT_DIR)));
  Scene first(GetParam()), again(GetParam());
  Diagnostics diag;
  ASSERT_TRUE(read(GetParam(), first, diag)) << diag.joined();
  ASSERT_TRUE(read(GetParam(), again, diag)) << diag.joined();
  const std::vector<std::string> made = describeScene(first), copied = describeScene(again);
  ASSERT_EQ(copied.size(), made.size());
  // Line by line: a whole scene's difference would bury the one object that differs.
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(copied[i], made[i]) << "object " << i;
    ASSERT_EQ(copied[i].find("OUTSIDE"), std::string::npos) << copied[i];
  }
}

INSTANTIATE_TEST_SUITE_P(GameScenes, KeptScenesTest,
                         ::testing::Values("Splash", "Loading", "MainMenu", "LevelSelector",
                                           "MainScene"));

}  // namespace
}  // namespace hs::testing
