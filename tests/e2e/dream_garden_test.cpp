// Level 18, the dream garden, played start to finish through the automation driver: the plot
// is offered first (declined: the way on opens whatever the answer), the agent selling it has a
// word with her, then the mother walks straight up the stepping stones, the stairs rise out of
// the lawn as she reaches the terrace, a line fades in, and she climbs to the windmill.

#include <gtest/gtest.h>

#include "content_play.h"

namespace hs::testing {
namespace {

constexpr const char* kLevel = "Levels/Level18";

class DreamGardenTest : public ContentPlayTest {
 protected:
  double height(const std::string& path) { return object(path)["position"][1].get<double>(); }
  void TearDown() override {
    stick(0);
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(DreamGardenTest, StairsRiseAndTheMotherClimbsToTheWindmill) {
  send({{"cmd", "prefs"}, {"op", "set"}, {"key", "Level"}, {"type", "int"}, {"value", 18}});
  send({{"cmd", "load"}, {"scene", "MainScene"}});
  send({{"cmd", "step"}});
  waitFor("PopupCanvas/Instruction/OkButton", true, 10);
  click("PopupCanvas/Instruction/OkButton");
  const double sailsAtStart = object("Environment/DreamGarden/Sails")["rotation"][2].get<double>();

  EXPECT_FALSE(shown(std::string(kLevel) + "/Risen"));
  EXPECT_TRUE(shown(std::string(kLevel) + "/Sunken"));
  // The offer takes the joystick away as she walks in; the driver's stick must let go too.
  stick(1);
  waitFor("MainCanvas/Joystick", false, 8);
  stick(0);
  waitFor("PopupCanvas/UserSelection/LandPanel/NoButton", true, 3);
  click("PopupCanvas/UserSelection/LandPanel/NoButton");
  waitFor(std::string(kLevel) + "/LandSold", true, 3);
  waitFor(std::string(kLevel) + "/ForSale", false, 3);
  waitFor("MainCanvas/Joystick", true, 3);

  // A step on, the agent's talk; its close shows the foot of the terrace.
  stick(1);
  waitFor("MainCanvas/Joystick", false, 5);
  stick(0);
  waitFor("MainCanvas/DialogBox", true, 3);
  EXPECT_FALSE(shown(std::string(kLevel) + "/StairFoot"));
  for (const char* button : {"NextButton", "NextButton", "CloseButton"}) {
    const std::string path = std::string("MainCanvas/DialogBox/") + button;
    waitFor(path, true, 3);
    click(path);
  }
  waitFor(std::string(kLevel) + "/StairFoot", true, 3);
  waitFor("MainCanvas/Joystick", true, 3);
  stick(1);
  waitFor(std::string(kLevel) + "/Risen", true, 8);
  EXPECT_FALSE(shown(std::string(kLevel) + "/Sunken"));
  EXPECT_FLOAT_EQ(get("Mom", "CharacterController", "stepOffset").get<float>(), 0.9f);
  // The stairs start flat and stand at full height once they have risen.
  EXPECT_LT(object(std::string(kLevel) + "/Risen/Stairs")["scale"][1].get<double>(), 0.5);
  send({{"cmd", "step"}, {"seconds", 1.5}});
  EXPECT_NEAR(object(std::string(kLevel) + "/Risen/Stairs")["scale"][1].get<double>(), 1.0, 1e-4);
  EXPECT_GT(get(std::string(kLevel) + "/Risen/StairsSign/Text", "Text", "color")[3].get<double>(),
            0.5);

  // Up the stairs to the windmill, where the level ends.
  waitFor("MainCanvas/PauseButton", false, 15);
  stick(0);
  EXPECT_NEAR(height("Mom"), 1.25, 0.1);
  EXPECT_FALSE(shown(std::string(kLevel) + "/Risen/StairsSign"));
  EXPECT_NE(object("Environment/DreamGarden/Sails")["rotation"][2].get<double>(), sailsAtStart);
  waitFor("PopupCanvas/Prewin", true, 15);
}

}  // namespace
}  // namespace hs::testing
