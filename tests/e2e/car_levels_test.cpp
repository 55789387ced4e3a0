// The car levels of the game's own content through the automation driver: the school run
// driven by the axes a player steers with, and the follow-the-bus level lost and retried.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content_play.h"
#include "platform/input/touch_controls.h"

namespace hs::testing {
namespace {

constexpr const char* kOk = "PopupCanvas/Instruction/OkButton";

class CarLevelsTest : public ContentPlayTest {
 protected:
  void startLevel(int index) {
    loadLevel(index);
    waitFor(kOk);
    click(kOk);
  }
  // She steps into a zone on foot (where she walks is not what these levels test).
  void stepInto(const std::string& zone) {
    ASSERT_TRUE(shown(zone)) << zone;
    send({{"cmd", "set"},
          {"path", "Mom"},
          {"field", "position"},
          {"value", object(zone)["position"]}});
    send({{"cmd", "step"}, {"frames", 2}});
  }
  void axes(double horizontal, double vertical) {
    send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
    send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
  }
  // Steers the car at the zone as a player would, until the zone has acted (it is gone).
  void driveInto(const std::string& zone, double seconds = 25) {
    SCOPED_TRACE(zone);
    ASSERT_TRUE(shown(zone));
    const json target = object(zone)["position"];
    json last = object("Car")["position"];
    for (int i = 0; i < seconds * 12 && !gone(zone); ++i) {
      const json car = object("Car");
      const double speed = gap(car["position"], last) * 12.0;  // 5 frames a step
      last = car["position"];
      const double yaw = car["rotation"][1].get<double>() * M_PI / 180.0;
      const double dx = target[0].get<double>() - car["position"][0].get<double>();
      const double dz = target[2].get<double>() - car["position"][2].get<double>();
      // Into the car's frame: x to its right, z ahead.
      const double right = dx * std::cos(yaw) - dz * std::sin(yaw);
      const double ahead = dx * std::sin(yaw) + dz * std::cos(yaw);
      const double angle = std::atan2(right, ahead);
      axes(std::clamp(angle * 2.0, -1.0, 1.0), speed < 5.0 ? 1.0 : 0.0);
      send({{"cmd", "step"}, {"frames", 5}});
    }
    axes(0, 0);
    EXPECT_TRUE(gone(zone)) << "the car never reached it";
  }
};

TEST_F(CarLevelsTest, TheSchoolRunIsDrivenUpTheLaneAndEndsWithARideHome) {
  startLevel(8);
  EXPECT_TRUE(shown("Levels/Level8/Daughter"));
  stepInto("Levels/Level8/GetIn");
  EXPECT_FALSE(shown("Levels/Level8/Daughter")) << "she gets in with her mother";
  send({{"cmd", "step"}, {"seconds", 1.6}});
  EXPECT_EQ(get("CarControlCanvas", "Canvas", "enabled"), true);
  EXPECT_TRUE(shown("CarCamera"));
  EXPECT_FALSE(shown("Mom"));

  for (const char* checkpoint : {"LaneSouth", "LaneMiddle", "LaneNorth", "DropOff"})
    driveInto(std::string("Levels/Level8/") + checkpoint);

  // Out at the school: the daughter walks to the door, the mother is on the forecourt.
  waitFor("Mom", true, 3);
  EXPECT_EQ(get("CarControlCanvas", "Canvas", "enabled"), false);
  EXPECT_LT(gap(object("Mom")["position"], object("Levels/Level8/MumSpot")["position"]), 0.5);
  send({{"cmd", "step"}, {"seconds", 6}});
  EXPECT_LT(gap(object("Levels/Level8/Daughter")["position"],
                object("Levels/Level8/SchoolDoor")["position"]),
            1.0);

  // The teacher has a word with her by the door; its close shows the shuttle stop.
  EXPECT_FALSE(shown("Levels/Level8/ShuttleStop"));
  stepInto("Levels/Level8/SchoolZone");
  talkThrough(8);
  EXPECT_TRUE(shown("MainCanvas/Joystick"));

  // The shuttle takes her home: she is out of sight while it drives down the lane.
  stepInto("Levels/Level8/ShuttleStop");
  send({{"cmd", "step"}, {"seconds", 1.6}});
  EXPECT_FALSE(shown("Mom"));
  EXPECT_TRUE(shown("Levels/Level8/Shuttle"));
  EXPECT_EQ(get("MainCamera", "OrbitCamera", "target"), "Levels/Level8/Shuttle");
  waitFor("Mom", true, 30);
  EXPECT_LT(gap(object("Mom")["position"], object("Levels/Level8/HomeSpot")["position"]), 1e-3);
  EXPECT_TRUE(shown("MainCanvas/Joystick"));

  stepInto("Levels/Level8/FrontDoor");
  waitFor("PopupCanvas/Prewin", true, 10);
  for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// By the keyboard, as a player turns out of the garage: forward, then forward and right held
// together, brings the car round into the lane past the parked cars, not into their bumpers.
TEST_F(CarLevelsTest, KeysTurnTheCarOutOfTheGarageIntoTheLane) {
  startLevel(2);
  auto keys = [&](bool forward, bool right, double seconds) {
    send({{"cmd", "key"}, {"name", "w"}, {"down", forward}});
    send({{"cmd", "key"}, {"name", "d"}, {"down", right}});
    send({{"cmd", "step"}, {"seconds", seconds}});
  };
  keys(true, false, 0.5);
  keys(true, true, 1.5);
  keys(true, false, 1.0);
  keys(false, false, 0.1);
  const json car = object("Car")["position"];
  EXPECT_GT(car[2].get<double>(), 12.0) << "held up on the way up the lane";
  EXPECT_GT(car[0].get<double>(), -19.0) << "in the parking bays, not the lane";
  EXPECT_LT(car[0].get<double>(), -13.0) << "on the far pavement";
}

TEST_F(CarLevelsTest, LosingTheBusFailsTheLevelAndRetryPlaysItAgain) {
  startLevel(16);
  EXPECT_EQ(get("CarControlCanvas", "Canvas", "enabled"), true);
  waitFor("MainCanvas/CarTutorial/OkButton", true, 5);
  EXPECT_EQ(send({{"cmd", "step"}})["timeScale"], 0.0) << "the tutorial holds the game";
  click("MainCanvas/CarTutorial/OkButton");
  EXPECT_FALSE(shown("MainCanvas/CarTutorial"));
  EXPECT_TRUE(shown("MainCanvas/CarDistance"));
  const double startFill = get("MainCanvas/CarDistance/Fill", "Image", "fillAmount");
  EXPECT_GT(startFill, 0.5) << "the bus is not far ahead yet";
  const ScreenRect meter = screenRectOf(*engine.find("MainCanvas/CarDistance"), {1280.f, 720.f});
  const ScreenRect coins =
      screenRectOf(*engine.find("ScoreManager/CoinsCanvas/CoinsBar"), {1280.f, 720.f});
  EXPECT_TRUE(meter.min.x >= coins.max.x || meter.max.x <= coins.min.x ||
              meter.min.y >= coins.max.y || meter.max.y <= coins.min.y)
      << "the coins cover the meter's label";

  // The car stays in the drive; the bus pulls away until it is lost.
  waitFor("PopupCanvas/Loose", true, 40);
  EXPECT_FALSE(shown("Levels/Level16/FollowTask"));
  EXPECT_EQ(get("MainCanvas/CarDistance/Fill", "Image", "fillAmount"), 0.0);

  click("PopupCanvas/Loose/RestartButton");
  send({{"cmd", "wait"}, {"scene", "MainScene"}, {"timeout", 30}});
  waitFor(kOk, true, 30);
  EXPECT_EQ(get("Levels/Level16", "LevelManager", "levelStatement"),
            get("PopupCanvas/Instruction/StatementText", "Text", "text"));
}

}  // namespace
}  // namespace hs::testing
