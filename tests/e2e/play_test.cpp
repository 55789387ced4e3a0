// The level loop of the game's own content: start, instructions, play, next level, pause.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content_play.h"

namespace hs::testing {
namespace {

constexpr const char* kOk = "PopupCanvas/Instruction/OkButton";
constexpr const char* kCoinsBar = "ScoreManager/CoinsCanvas/CoinsBar";

class PlayTest : public ContentPlayTest {
 protected:
  json position(const std::string& path) {
    return send({{"cmd", "get"}, {"path", path}}).value("position", json());
  }
  int saved(const std::string& key) {
    return send({{"cmd", "prefs"}, {"op", "get"}, {"key", key}, {"type", "int"}})
        .value("value", -1);
  }
  json waitFor(const std::string& path, double timeout = 10) {
    return send({{"cmd", "wait"}, {"path", path}, {"active", true}, {"timeout", timeout}});
  }
  // The development key that finishes the level; then "Loading" brings the game scene back.
  void skipToNextLevel() {
    send({{"cmd", "key"}, {"name", "z"}, {"down", true}});
    send({{"cmd", "step"}});
    send({{"cmd", "key"}, {"name", "z"}, {"down", false}});
    send({{"cmd", "wait"}, {"scene", "Loading"}, {"timeout", 1}});
    send({{"cmd", "wait"}, {"scene", "MainScene"}, {"timeout", 10}});
    send({{"cmd", "step"}});  // the scene's first frame starts its components
  }
  void startLevel(int level) {
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", "Level"}, {"type", "int"}, {"value", level}});
    send({{"cmd", "load"}, {"scene", "MainScene"}});
    send({{"cmd", "step"}});
  }
  void expectAt(const std::string& object, const std::string& marker) {
    const json a = position(object), b = position(marker);
    ASSERT_TRUE(a.is_array() && b.is_array()) << object << " " << marker;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(a[i].get<double>(), b[i].get<double>(), 1e-4) << object << " at " << marker;
  }
  // The instructions, typed out in full, then OK.
  void readInstructionsAndStart(int level) {
    waitFor(kOk);
    const std::string zone = "Levels/Level" + std::to_string(level);
    EXPECT_EQ(get("PopupCanvas/Instruction/StatementText", "Text", "text"),
              get(zone, "LevelManager", "levelStatement"));
    click(kOk);
    EXPECT_FALSE(shown("PopupCanvas"));
    EXPECT_TRUE(shown(zone + "/" + markerOf(level)));
  }
  static std::string markerOf(int level) {
    const char* markers[] = {"TalkZone", "CanZone", "LaneSouth", "ToolboxZone"};
    return markers[level];
  }
  void expectWalkingInterface(bool walking) {
    for (const char* path :
         {"MainCanvas/PauseButton", "MainCanvas/SettingButton", "MainCanvas/Map", kCoinsBar})
      EXPECT_TRUE(shown(path)) << path;
    EXPECT_EQ(shown("MainCanvas/Joystick"), walking);
    EXPECT_EQ(shown("MainCanvas/Sprint"), walking);
    EXPECT_EQ(get("CarControlCanvas", "Canvas", "enabled"), !walking);
  }

  void TearDown() override {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(PlayTest, FourLevelsInARowThroughTheLoadingScene) {
  // Level index 0: instructions, then the mother at the start point.
  startLevel(0);
  readInstructionsAndStart(0);
  expectWalkingInterface(true);
  EXPECT_TRUE(shown("Mom"));
  EXPECT_FALSE(shown("Dad"));
  expectAt("Mom", "Levels/Level0/StartPoint");
  EXPECT_TRUE(shown("MainCamera"));
  EXPECT_EQ(get("MainCamera", "OrbitCamera", "target"), "Mom/CameraTarget");
  EXPECT_TRUE(shown("Levels/Level0/BreakfastTable"));
  EXPECT_FALSE(shown("Environment/House/DirtyDishes"));

  skipToNextLevel();
  EXPECT_EQ(saved("Level"), 1);
  EXPECT_EQ(saved("SavedLevel"), 1);
  EXPECT_EQ(saved("Coins"), 50);

  // Level index 1 opens with its cut-scene; the instructions and the mother come at its end.
  EXPECT_TRUE(shown("Levels/Level1/OpeningCutScene/Camera"));
  EXPECT_TRUE(shown("Levels/Level1/OpeningCutScene/Butterflies"));
  EXPECT_FALSE(shown("MainCamera"));
  EXPECT_FALSE(shown("Mom"));
  EXPECT_FALSE(shown("MainCanvas/Map"));
  const double sceneTime = get("Levels/Level1/OpeningCutScene", "CutScene", "sceneTime");
  const json ended =
      send({{"cmd", "wait"}, {"path", "Levels/Level1/OpeningCutScene"}, {"active", false}});
  // Its stops and its closing fade come on top of the moving time.
  EXPECT_GT(ended["waited"].get<double>(), sceneTime);
  EXPECT_LT(ended["waited"].get<double>(), sceneTime + 10.0);
  EXPECT_TRUE(shown("PopupCanvas/Instruction"));  // at once: no backdrop pause after a cut-scene
  EXPECT_TRUE(shown("MainCamera"));
  EXPECT_FALSE(shown("Levels/Level1/OpeningCutScene/Butterflies"));
  expectAt("Mom", "Levels/Level1/StartPoint");
  readInstructionsAndStart(1);
  expectWalkingInterface(true);

  // Level index 2 is driven to the market: the car, its camera and its controls.
  skipToNextLevel();
  EXPECT_EQ(saved("Level"), 2);
  EXPECT_EQ(saved("Coins"), 100);
  EXPECT_TRUE(shown("Car"));
  EXPECT_FALSE(shown("Mom"));
  EXPECT_FALSE(shown("MainCamera"));
  EXPECT_TRUE(shown("CarCamera"));
  readInstructionsAndStart(2);
  expectWalkingInterface(false);

  // Level index 3 is the father's.
  skipToNextLevel();
  EXPECT_EQ(saved("SavedLevel"), 3);
  EXPECT_TRUE(shown("Dad"));
  EXPECT_FALSE(shown("Mom"));
  expectAt("Dad", "Levels/Level3/StartPoint");
  EXPECT_EQ(get("Dad", "CharacterController", "enabled"), true);
  EXPECT_EQ(get("MainCamera", "OrbitCamera", "distance"), 5.0);
  readInstructionsAndStart(3);
  expectWalkingInterface(true);
}

TEST_F(PlayTest, PauseAndSettingsOpenAfterTheAdBreakAndGiveTheInterfaceBack) {
  startLevel(0);
  readInstructionsAndStart(0);
  send({{"cmd", "step"}, {"frames", 10}});

  // Play runs on through the ad break and stops when the pause panel shows.
  click("MainCanvas/PauseButton");
  EXPECT_TRUE(shown("AdLoad/Canvas"));
  EXPECT_FALSE(shown("MainCanvas/PauseButton"));
  EXPECT_FALSE(shown("MainCanvas/Joystick"));
  EXPECT_FALSE(shown(kCoinsBar));
  json paused = waitFor("PopupCanvas/Pause", 5);
  EXPECT_NEAR(paused["waited"].get<double>(), 3.0, 0.05);
  EXPECT_EQ(paused["timeScale"], 0.0);
  EXPECT_FALSE(shown("AdLoad/Canvas"));
  const double frozen = send({{"cmd", "step"}, {"seconds", 1}})["time"];
  EXPECT_EQ(send({{"cmd", "step"}})["time"], frozen);
  click("PopupCanvas/Pause/ResumeButton");
  EXPECT_FALSE(shown("PopupCanvas"));
  expectWalkingInterface(true);
  EXPECT_EQ(send({{"cmd", "step"}})["timeScale"], 1.0);

  // The settings panel stops play at once; the ad break still ends, on unscaled time.
  click("MainCanvas/SettingButton");
  EXPECT_EQ(send({{"cmd", "step"}})["timeScale"], 0.0);
  json settings = waitFor("PopupCanvas/Setting", 5);
  EXPECT_NEAR(settings["waited"].get<double>(), 3.0 - 1.0 / 60, 0.05);
  click("PopupCanvas/Setting/CloseButton");
  EXPECT_FALSE(shown("PopupCanvas"));
  for (const char* path :
       {"MainCanvas/PauseButton", "MainCanvas/SettingButton", "MainCanvas/Map", kCoinsBar})
    EXPECT_TRUE(shown(path)) << path;
  EXPECT_EQ(send({{"cmd", "step"}})["timeScale"], 1.0);
}

}  // namespace
}  // namespace hs::testing
