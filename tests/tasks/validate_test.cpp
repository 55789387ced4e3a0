// Task tables that would fail at play are reported when the scene file is read, where the file
// sets them.

#include <gmock/gmock.h>

#include <filesystem>

#include "game/game_types.h"
#include "platform/platform_types.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

// The folder comes from __FILE__, the path this source was compiled under, so the fixtures are
// read from the source tree and must still be there when the test runs.
fs::path taskFixtures() {
  return fs::path(__FILE__).parent_path() / "fixtures";
}

struct Case {
  const char* file;
  // An empty list means the file must be read successfully and without any error.
  std::vector<std::string> errors;  // each after "<file>: "
};

class TaskValidateTest : public ::testing::TestWithParam<Case> {
 protected:
  // A fixture object is built for each case, so both registrations run again for every case in the
  // same process and have to tolerate that.
  TaskValidateTest() {
    registerPlatformTypes();
    registerGameTypes();
  }
};

// The return value and the error list must agree: true with no errors, false with exactly the
// expected ones. ElementsAreArray also compares order and count, so an additional error or two
// swapped ones fail the case.
TEST_P(TaskValidateTest, ReadingTheFileGivesItsErrors) {
  const Case& c = GetParam();
  const fs::path file = taskFixtures() / c.file;
  std::vector<std::string> expected;
  // generic_string() writes forward slashes on every platform, which keeps the expected prefix the
  // same on Windows.
  for (const std::string& e : c.errors) expected.push_back(file.generic_string() + ": " + e);
  Scene scene("fixture");
  Diagnostics diag;
  EXPECT_EQ(readSceneFile(file, taskFixtures(), scene, diag), expected.empty());
  EXPECT_THAT(diag.errors(), ElementsAreArray(expected));
}

// Level and record indices in the messages count from 0. In missing_level.json one entry is given
// for 2 levels, so index 1 is the first without an entry.
INSTANTIATE_TEST_SUITE_P(
    Tables, TaskValidateTest,
    ::testing::Values(
        Case{"valid.json", {}},
        Case{"missing_level.json",
             {"Buttons: ButtonManager.ButtonsOfLevel: level index 1 has no entry in "
              "ButtonsOfLevel (1 given); GameManager.LevelZones has 2 levels"}},
        Case{"againbtn_last.json",
             {"Buttons: ButtonManager.ButtonsOfLevel[1].RequireButton: level index 1 has no "
              "task-button record 2 (RequireButton has 2); record 1 sets task.againbtn, which "
              "shows the next one"}},
        Case{"button_lists.json",
             {"Buttons: ButtonManager.ButtonsOfLevel[0].RequireButton[1]: sets task.enable but "
              "its Items is empty; no list is applied",
              "Buttons: ButtonManager.ButtonsOfLevel[0].RequireButton[1]: sets task.disable but "
              "its Items is empty; no list is applied"}},
        Case{"zone_items.json",
             {"Levels2/Zone: TaskManager.task.enbale: is set but TaskManager.Items has no "
              "record, so Enable() will switch nothing",
              "Levels2/Zone: TaskManager.task.disbable: is set but TaskManager.Items has no "
              "record, so Disable() will switch nothing"}},
        Case{"kitchen_tray.json",
             {"Levels/Level0/Stove: KitchenTask.tray: is set but TaskAnim 'cook' is played "
              "instead of switching SetBoolAnim 'tray' on, so 'tray' is never on to be kept",
              "Levels/Level0/Counter: KitchenTask.tray: is set but SetBoolAnim is empty, so "
              "nothing is kept on"}},
        Case{"jewelry_looks.json",
             {"Shop: UserSelection.necklaceMaterial: 3 jewelryItem buttons but 2 looks"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // GoogleTest accepts letters, digits and underscores in these names, so the ".json" is
      // dropped: "zone_items.json" becomes "zone_items". Names must also be unique, so each
      // fixture file can appear in one case.
      std::string name = fs::path(info.param.file).stem().string();
      return name;
    });

}  // namespace
}  // namespace hs::testing
