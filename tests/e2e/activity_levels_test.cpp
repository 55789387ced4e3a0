// The parlour, the gym and the dance class (levels 10 to 12) of the game's own content played
// start to finish through the automation driver, as a player would: the stick walks the mother
// through each door, and the activities' own buttons are tapped as they come up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content_play.h"

namespace hs::testing {
namespace {

constexpr const char* kOk = "PopupCanvas/Instruction/OkButton";
constexpr const char* kJoystick = "MainCanvas/Joystick";
constexpr const char* kPrewin = "PopupCanvas/Prewin";

class ActivityLevelsTest : public ContentPlayTest {
 protected:
  void startLevel(int index) {
    loadLevel(index);
    waitFor(kOk);
    click(kOk);
    ASSERT_TRUE(shown(kJoystick));
  }
  // Straight ahead until a zone takes the joystick.
  void walkIn() {
    stick(1);
    waitFor(kJoystick, false, 8);
    stick(0);
  }
  // Turns on the spot with the stick until she faces `yaw` (degrees, within a few).
  void turnTo(double yaw) {
    for (int i = 0; i < 300; ++i) {
      const double now = object("Mom")["rotation"][1].get<double>();
      const double off = std::remainder(yaw - now, 360.0);
      if (std::abs(off) < 4) break;
      send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", off > 0 ? 0.5 : -0.5}});
      send({{"cmd", "step"}});
    }
    send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0}});
  }
  std::string lookOf(const std::string& jewel) {
    const json slots = get(jewel, "MeshRenderer", "materials");
    return slots.empty() ? "" : slots[0].get<std::string>();
  }
  void TearDown() override {
    stick(0);
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(ActivityLevelsTest, TheParlourEndsWithHerWearingTheChosenJewels) {
  startLevel(10);
  EXPECT_FALSE(shown("MakeUpCanvas"));
  EXPECT_FALSE(shown("Levels/Level10/ChairZone")) << "the jewellery counter comes first";
  walkIn();

  // The jewellery counter: a necklace, then a bracelet, each worn as it is chosen.
  const std::string items = "PopupCanvas/UserSelection/JewelryPanel/JewelryItems/";
  waitFor(items + "Item0", true, 3);
  click(items + "Item1");
  EXPECT_TRUE(shown("Mom/Neck/Necklace"));
  waitFor(items + "Item0", true, 3);
  EXPECT_EQ(get(items + "Item0", "Image", "sprite"), "sprites/shop/bracelet_0");
  EXPECT_FALSE(shown("Mom/LeftWrist/Bracelet"));
  click(items + "Item2");
  send({{"cmd", "step"}, {"seconds", 1.1}});
  EXPECT_TRUE(shown("PopupCanvas/UserSelection/JewelryPanel"));
  EXPECT_EQ(get("PopupCanvas/UserSelection/JewelryPanel/JewelryText", "Text", "text"),
            "We appreciate you choosing to purchase from us.");

  // Then the beautician's talk, where she stands, sends her on to the chair.
  const std::string box = "MainCanvas/DialogBox/";
  waitFor(box + "NextButton", true, 4);
  EXPECT_EQ(get(box + "Portrait", "Image", "sprite"), "sprites/portraits/beautician");
  EXPECT_TRUE(shown("ChatCamera"));
  click(box + "NextButton");
  waitFor(box + "NextButton", true, 2);
  click(box + "NextButton");
  waitFor(box + "CloseButton", true, 2);
  click(box + "CloseButton");
  waitFor(kJoystick, true, 2);
  EXPECT_TRUE(shown("MainCamera"));
  EXPECT_TRUE(shown("Levels/Level10/ChairZone"));
  turnTo(180);
  walkIn();
  waitFor("MainCanvas/TaskButton", true, 5);
  EXPECT_TRUE(flagOn("Mom", "sit"));
  EXPECT_EQ(get("MainCanvas/TaskButton", "Image", "sprite"), "sprites/tasks/makeup");
  click("MainCanvas/TaskButton");

  const std::string panels = "MakeUpCanvas/Panels/";
  waitFor(panels + "MakeUpPanel", true, 15);
  EXPECT_TRUE(shown("Levels/Level10/Stylist"));
  for (const char* option : {"Lipstick", "Blush", "Eyeshadow", "Mascara"})
    click(panels + "MakeUpPanel/" + option);
  EXPECT_TRUE(shown(panels + "MakeUpPanel/Lipstick/Applied"));
  waitFor(panels + "RingPanel", true, 3);
  click(panels + "RingPanel/Ruby");
  EXPECT_TRUE(shown("Mom/RightHand/Ring"));
  EXPECT_EQ(get("Mom/RightHand/Ring", "MeshRenderer", "materials"),
            json::array({"Levels/Level10/Jewels/RubyRing"}));
  waitFor(panels + "EarringsPanel", true, 3);
  // The earrings answer once the ring panel has gone, a second after they come in.
  send({{"cmd", "step"}, {"seconds", 1.1}});
  click(panels + "EarringsPanel/Pearl");
  EXPECT_TRUE(shown("Mom/LeftEar/Earring"));
  EXPECT_TRUE(shown("Mom/RightEar/Earring"));

  waitFor("FaderCanvas/FadeText", true, 3);
  waitFor(kPrewin, true, 25);
  EXPECT_FALSE(flagOn("Mom", "sit"));
  EXPECT_EQ(get("Mom", "Material", "mainTexture"), "textures/characters/mom_dress_blue");
  const json mom = object("Mom"), after = object("Levels/Level10/AfterParlour");
  EXPECT_NEAR(mom["position"][2].get<double>(), after["position"][2].get<double>(), 0.05);
  EXPECT_TRUE(shown("Mom/RightHand/Ring")) << "still worn";
  EXPECT_TRUE(shown("Mom/Neck/Necklace"));
  EXPECT_TRUE(shown("Mom/LeftWrist/Bracelet"));
  EXPECT_EQ(lookOf("Mom/Neck/Necklace"), "Levels/Level10/Jewels/RubyNecklace");
  EXPECT_EQ(lookOf("Mom/LeftWrist/Bracelet"), "Levels/Level10/Jewels/EmeraldBracelet");
}

TEST_F(ActivityLevelsTest, TheWorkoutAsksForMoreUntilTheLastExercise) {
  startLevel(11);
  const std::string canvas = "Levels/Level11/WorkoutCanvas/";
  // The trainer greets her inside the door and sends her on to the first mat.
  walkIn();
  talkThrough(11);
  EXPECT_TRUE(shown("Levels/Level11/WarmUpZone"));
  walkIn();
  waitFor(canvas + "Intro/StartButton", true, 5);
  click(canvas + "Intro/StartButton");
  waitFor(canvas + "GoButton", true, 3);
  EXPECT_TRUE(shown("Levels/Level11/WarmUpCamera"));
  EXPECT_FALSE(shown("MainCamera"));
  click(canvas + "GoButton");
  EXPECT_TRUE(flagOn("Mom", "jumpingjack"));

  // The warm-up hands back to play; a few steps on, the question comes.
  waitFor("Levels/Level11/MoreZone", true, 40);
  waitFor(kJoystick, true, 3);
  EXPECT_TRUE(shown("MainCamera"));
  walkIn();
  for (const char* exercise : {"squat", "pushup", "stretch", "yoga"}) {
    SCOPED_TRACE(exercise);
    waitFor(canvas + "Choice", true, 40);
    click(canvas + "Choice/YesButton");
    send({{"cmd", "step"}, {"seconds", 1.5}});
    EXPECT_TRUE(flagOn("Mom", exercise));
  }
  // After the last one nothing more is asked.
  waitFor(kPrewin, true, 40);
  EXPECT_FALSE(shown("Levels/Level11/CalmCamera"));
  EXPECT_TRUE(shown("MainCamera"));
}

TEST_F(ActivityLevelsTest, TheDanceClassDancesEachDanceUnderTheDanceCamera) {
  startLevel(12);
  // The dance teacher welcomes her inside the door; then onto the floor.
  walkIn();
  talkThrough(12);
  EXPECT_TRUE(shown("Levels/Level12/DanceFloor"));
  walkIn();
  waitFor("ExerciseCanvas/ActionButton", true, 3);
  EXPECT_TRUE(shown("Levels/Level12/DanceCamera"));
  for (const char* dance : {"Dance", "Disco", "Twirl", "Salsa"}) {
    SCOPED_TRACE(dance);
    waitFor("ExerciseCanvas/ActionButton", true, 10);
    click("ExerciseCanvas/ActionButton");
    EXPECT_TRUE(flagOn("Mom", dance));
  }
  waitFor(kPrewin, true, 10);
  EXPECT_TRUE(flagOn("Mom", "Salsa")) << "the last dance plays on";
  EXPECT_FALSE(shown("ExerciseCanvas"));
  EXPECT_TRUE(shown("MainCamera"));
}

}  // namespace
}  // namespace hs::testing
