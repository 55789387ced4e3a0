// The family walking in the game's own content, through the automation driver: a level places
// its character at the start point and the stick walks it along its facing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content_play.h"

namespace hs::testing {
namespace {

class CharactersTest : public ContentPlayTest {
 protected:
  static glm::vec3 vec(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  glm::vec3 position(const std::string& path) { return vec(object(path)["position"]); }
  static float horizontalGap(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
  // Level `level` from the menus, up to the OK of its instructions.
  void playLevel(int level) {
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", "Level"}, {"type", "int"}, {"value", level}});
    send({{"cmd", "load"}, {"scene", "MainScene"}});
    send({{"cmd", "step"}});
    send({{"cmd", "wait"},
          {"path", "PopupCanvas/Instruction/OkButton"},
          {"active", true},
          {"timeout", 10}});
  }
  void startOk() { send({{"cmd", "click"}, {"path", "PopupCanvas/Instruction/OkButton"}}); }
  void TearDown() override {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(CharactersTest, MotherStartsAtTheStartPointAndWalksAlongHerFacing) {
  playLevel(0);
  const glm::vec3 start = position("Levels/Level0/StartPoint");
  // Placed and standing on the floor through the whole instruction popup.
  const glm::vec3 placed = position("Mom");
  EXPECT_NEAR(horizontalGap(placed, start), 0.f, 1e-4f);
  EXPECT_NEAR(placed.y, start.y, 0.02f);
  EXPECT_EQ(get("Mom", "PlayerMove", "enabled"), true);
  EXPECT_EQ(get("Mom", "CharacterController", "enabled"), true);

  startOk();
  EXPECT_EQ(object("MainCanvas/Joystick")["activeInHierarchy"], true);
  // Nothing in the way: the morning talk waits in the hall.
  send({{"cmd", "set"}, {"path", "Levels/Level0/TalkZone"}, {"field", "active"}, {"value", false}});
  send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1}});
  send({{"cmd", "step"}, {"seconds", 2}});
  send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0}});
  const glm::vec3 walked = position("Mom");
  // The start point faces +x: about 12 units that way, nothing sideways, still on the floor.
  EXPECT_NEAR(walked.x - placed.x, 12.f, 0.2f);
  EXPECT_NEAR(walked.z, placed.z, 0.02f);
  EXPECT_NEAR(walked.y, placed.y, 0.02f);
  EXPECT_EQ(get("Mom", "PlayerAnimationC", "moveVertical"), 1.0);
  // The camera came along behind her.
  const glm::vec3 camera = position("MainCamera");
  EXPECT_LT(camera.x, walked.x);
  EXPECT_LT(std::abs(camera.z - walked.z), 0.5f);
}

TEST_F(CharactersTest, FatherLevelPlacesTheFather) {
  playLevel(3);
  EXPECT_EQ(object("Dad")["activeInHierarchy"], true);
  EXPECT_EQ(object("Mom")["activeInHierarchy"], false);
  const glm::vec3 start = position("Levels/Level3/StartPoint");
  const glm::vec3 placed = position("Dad");
  EXPECT_NEAR(horizontalGap(placed, start), 0.f, 1e-4f);
  EXPECT_NEAR(placed.y, start.y, 0.02f);
  EXPECT_EQ(get("Dad", "CharacterController", "enabled"), true);
  EXPECT_EQ(get("Dad", "PlayerMove", "enabled"), true);
  EXPECT_EQ(get("MainCamera", "OrbitCamera", "target"), "Dad/CameraTarget");
  EXPECT_EQ(get("MainCanvas/Map", "Minimap", "target"), "Dad/CameraTarget");

  startOk();
  send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0.5}});
  send({{"cmd", "step"}, {"seconds", 1}});
  send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 0}});
  const glm::vec3 walked = position("Dad");
  // Facing 45 degrees between +x and +z: 3 units at half stick in a second.
  EXPECT_NEAR(walked.x - placed.x, 3.f / std::sqrt(2.f), 0.1f);
  EXPECT_NEAR(walked.z - placed.z, 3.f / std::sqrt(2.f), 0.1f);
  EXPECT_NEAR(walked.y, placed.y, 0.02f);
}

}  // namespace
}  // namespace hs::testing
