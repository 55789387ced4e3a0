// Levels 4 and 5 of the game's own content played start to finish through the automation
// driver, the way a player would: the stick walks the mother into each zone, the task button
// and the conversation buttons are tapped, and the level ends in its closing popup.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content_play.h"

namespace hs::testing {
namespace {

constexpr const char* kOk = "PopupCanvas/Instruction/OkButton";
constexpr const char* kJoystick = "MainCanvas/Joystick";
constexpr const char* kTaskButton = "MainCanvas/TaskButton";
constexpr const char* kBox = "MainCanvas/DialogBox";

class TaskLevelsTest : public ContentPlayTest {
 protected:
  // Mom stands on `marker`, facing its way.
  void expectAt(const std::string& marker) {
    const json mom = object("Mom"), at = object(marker);
    EXPECT_LT(gap(mom["position"], at["position"]), 1e-3) << marker;
    EXPECT_NEAR(mom["rotation"][1].get<double>(), at["rotation"][1].get<double>(), 0.01) << marker;
  }
  std::string level(int index) { return "Levels/Level" + std::to_string(index); }

  // A fresh store with "Level" = `index`, the instructions read, OK.
  void startLevel(int index) {
    loadLevel(index);
    waitFor(kOk);
    EXPECT_EQ(get("PopupCanvas/Instruction/StatementText", "Text", "text"),
              get(level(index), "LevelManager", "levelStatement"));
    click(kOk);
    EXPECT_TRUE(shown(kJoystick));
    expectAt(level(index) + "/StartPoint");
  }
  // Straight ahead into a task zone: it takes the joystick away on entry.
  void walkIntoZone(const std::string& zone) {
    SCOPED_TRACE(zone);
    ASSERT_TRUE(shown(zone));
    ASSERT_TRUE(shown(kJoystick));
    stick(1);
    waitFor(kJoystick, false, 5);
    stick(0);
  }
  // Straight ahead through a checkpoint, which goes as she passes.
  void walkThrough(const std::string& checkpoint) {
    SCOPED_TRACE(checkpoint);
    ASSERT_TRUE(shown(checkpoint));
    stick(1);
    waitFor(checkpoint, false, 5);
    stick(0);
    EXPECT_TRUE(gone(checkpoint));
  }
  // Straight ahead into the finish, which hides the interface at once.
  void walkIntoFinish(const std::string& finish) {
    ASSERT_TRUE(shown(finish));
    ASSERT_TRUE(shown("MainCanvas/PauseButton"));
    stick(1);
    waitFor("MainCanvas/PauseButton", false, 5);
    stick(0);
  }
  void pressTaskButton(const std::string& icon) {
    waitFor(kTaskButton, true, 5);
    EXPECT_EQ(get(kTaskButton, "Image", "sprite"), icon);
    EXPECT_FALSE(shown(kJoystick));
    click(kTaskButton);
    EXPECT_FALSE(shown(kTaskButton));
  }
  // The level's conversation line by line: next after each line, close after the last.
  void talk(int index) {
    const json lines = get("GameController", "ChatBox", "Lvl_Num")[index]["talk"][0]["chatNum"];
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      waitFor(kBox, true, 5);
      EXPECT_EQ(get(kBox + std::string("/Line"), "Text", "text"), lines[i]["chat"]);
      EXPECT_TRUE(shown("ChatCamera"));
      EXPECT_FALSE(shown(kJoystick));
      const bool last = i + 1 == lines.size();
      const std::string button = kBox + std::string(last ? "/CloseButton" : "/NextButton");
      waitFor(button, true, 2);
      click(button);
    }
    send({{"cmd", "step"}});  // the box closes in the next frame
    EXPECT_FALSE(shown(kBox));
    EXPECT_FALSE(shown("ChatCamera"));
    EXPECT_TRUE(shown("MainCamera"));
    EXPECT_TRUE(shown(kJoystick));
  }
  // The sit step seats her; the stand step puts her on her feet at the stand marker.
  void sitAndStand(int index, const std::string& seat, const std::string& stand) {
    pressTaskButton("sprites/tasks/sit");
    waitFor(kTaskButton, true, 5);
    expectAt(level(index) + "/" + seat);
    EXPECT_EQ(get("Mom", "PlayerMove", "enabled"), false);
    EXPECT_EQ(get("Mom", "AnimationController", "state"), "sit");
    pressTaskButton("sprites/tasks/stand");
    send({{"cmd", "step"}, {"seconds", 1.1}});
    expectAt(level(index) + "/" + stand);
    EXPECT_EQ(get("Mom", "PlayerMove", "enabled"), true);
    EXPECT_EQ(get("MainCamera", "OrbitCamera", "enabled"), true);
  }

  void TearDown() override {
    stick(0);
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(TaskLevelsTest, GrandmasVisitEndsInTheRatingPrompt) {
  startLevel(4);
  EXPECT_TRUE(shown("Levels/Level4/Grandma"));
  EXPECT_TRUE(flagOn("Levels/Level4/Grandma", "sit"));

  // The hall: her coat goes up and she turns to the sofa.
  walkIntoZone("Levels/Level4/HallZone");
  EXPECT_NEAR(object("Mom")["rotation"][1].get<double>(), 0.0, 0.01);
  waitFor(kJoystick, true, 3);
  EXPECT_TRUE(shown("Levels/Level4/CoatOnRack"));
  EXPECT_TRUE(gone("Levels/Level4/HallZone"));

  // The sofa: a fade puts her in front of it and the task button asks her to sit.
  walkIntoZone("Levels/Level4/SofaZone");
  waitFor(kTaskButton, true, 5);
  expectAt("Levels/Level4/SofaFront");
  EXPECT_TRUE(gone("Levels/Level4/SofaZone"));
  sitAndStand(4, "SofaSeat", "SofaStand");

  // Standing up opens the talk; its close lights the kettle.
  EXPECT_FALSE(shown("Levels/Level4/Kettle"));
  talk(4);
  EXPECT_TRUE(shown("Levels/Level4/Kettle"));

  // At the island the tray leaves the worktop for her hands.
  EXPECT_TRUE(shown("Levels/Level4/TeaTray"));
  walkIntoZone("Levels/Level4/Kettle");
  waitFor(kJoystick, true, 3);
  EXPECT_TRUE(gone("Levels/Level4/Kettle"));
  EXPECT_FALSE(shown("Levels/Level4/TeaTray"));
  EXPECT_TRUE(flagOn("Mom", "tray"));
  walkThrough("Levels/Level4/KitchenDoor");
  walkIntoFinish("Levels/Level4/BackDoor");
  send({{"cmd", "step"}, {"seconds", 0.5}});
  EXPECT_FALSE(flagOn("Mom", "tray"));
  EXPECT_TRUE(shown("Levels/Level4/TrayOnStep"));

  // The 5th level asks for a rating while "Rated" is absent.
  waitFor("RateUsCanvas", true, 5);
  EXPECT_FALSE(shown("PopupCanvas/Prewin"));
}

TEST_F(TaskLevelsTest, GardenEveningEndsInThePreWinPopup) {
  startLevel(5);
  EXPECT_FALSE(shown("Environment/Garden/Sprinkler"));

  // The fence: the neighbour talks, the chat camera comes a second after.
  walkIntoZone("Levels/Level5/FenceZone");
  talk(5);
  EXPECT_TRUE(gone("Levels/Level5/FenceZone"));
  EXPECT_TRUE(shown("Levels/Level5/Fireflies"));

  // The bench, seen from across the garden while she sits.
  walkIntoZone("Levels/Level5/BenchZone");
  waitFor(kTaskButton, true, 5);
  expectAt("Levels/Level5/BenchFront");
  sitAndStand(5, "BenchSeat", "BenchStand");
  // A moment after she is up, the step's finish gives the stick back and lights the roses.
  waitFor(kJoystick, true, 3);
  EXPECT_TRUE(shown("ScoreManager/CoinsCanvas/CoinsBar"));

  walkThrough("Levels/Level5/Roses");
  EXPECT_TRUE(shown("Levels/Level5/Lanterns"));
  EXPECT_FALSE(shown("Levels/Level5/Fireflies"));
  walkThrough("Levels/Level5/Shed");
  walkIntoFinish("Levels/Level5/Table");

  waitFor("PopupCanvas/Prewin", true, 5);
  EXPECT_FALSE(shown("RateUsCanvas"));
}

}  // namespace
}  // namespace hs::testing
