// The game's own cut-scene and conversation played through the automation driver, in-process:
// level 1's opening fly-over and level 0's morning talk, as content/ has them, and the talks of
// every level against their camera placements and portraits.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "content_play.h"

namespace hs::testing {
namespace {

constexpr const char* kCut = "Levels/Level1/OpeningCutScene";
constexpr const char* kCutCamera = "Levels/Level1/OpeningCutScene/Camera";
constexpr const char* kStrip = "Levels/Level1/OpeningCutScene/Overlay/Panel/DialogueStrip";
constexpr const char* kSkip = "Levels/Level1/OpeningCutScene/Overlay/Panel/SkipButton";
constexpr const char* kInstruction = "PopupCanvas/Instruction";
constexpr const char* kOk = "PopupCanvas/Instruction/OkButton";
constexpr const char* kBox = "MainCanvas/DialogBox";

class StoryPlayTest : public ContentPlayTest {
 protected:
  json step(double seconds) { return send({{"cmd", "step"}, {"seconds", seconds}}); }
  json waitFor(const std::string& path, bool active = true, double timeout = 20) {
    return send({{"cmd", "wait"}, {"path", path}, {"active", active}, {"timeout", timeout}});
  }
  // The game time at which the level's first frame began.
  double startLevel(int level) {
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", "Level"}, {"type", "int"}, {"value", level}});
    send({{"cmd", "load"}, {"scene", "MainScene"}});
    return send({{"cmd", "step"}})["time"].get<double>() - 1.0 / 60;
  }
  static double distance(const json& a, const json& b) {
    double sum = 0;
    for (size_t i = 0; i < 3; ++i) sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(sum);
  }
  void expectAt(const std::string& path, const std::string& marker) {
    EXPECT_LT(distance(object(path)["position"], object(marker)["position"]), 1e-4) << path;
  }
  // Instructions typed out, OK, and the mother walks.
  void startPlay(int level) {
    waitFor(kOk, true, 10);
    click(kOk);
    EXPECT_FALSE(shown("PopupCanvas"));
    EXPECT_TRUE(shown("MainCanvas/Joystick"));
    EXPECT_TRUE(shown("MainCamera"));
    expectAt("Mom", "Levels/Level" + std::to_string(level) + "/StartPoint");
  }

  void TearDown() override {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(StoryPlayTest, TheGardenFlyOverStopsForTalkAndEndsInTheInstructions) {
  const double begun = startLevel(1);
  const json stops = get(kCut, "CutScene", "pausePoint");
  ASSERT_GE(stops.size(), 1u);
  const std::string talk = stops[0]["talkStatement"];
  ASSERT_FALSE(talk.empty());
  double standing = 0;
  for (const json& s : stops) standing += s["waitTime"].get<double>();
  const double flight = get(kCut, "CutScene", "sceneTime");

  // The camera flies its path; the interface is hidden.
  EXPECT_TRUE(shown(kCutCamera));
  EXPECT_FALSE(shown("MainCamera"));
  EXPECT_FALSE(shown("MainCanvas/PauseButton"));
  EXPECT_FALSE(shown(kStrip));
  const json before = object(kCutCamera)["position"];
  step(0.5);
  EXPECT_GT(distance(object(kCutCamera)["position"], before), 0.1);

  // The first stop: the neighbour waves and talks while the camera stands still.
  const json talking = waitFor(kStrip);
  EXPECT_EQ(get(kStrip + std::string("/Text"), "Text", "text"), talk);
  EXPECT_EQ(get("Levels/Level1/OpeningCutScene/Neighbour", "AnimationController", "state"),
            stops[0]["animation"]);
  EXPECT_EQ(get(kCut, "CutScene", "pauseCamera"), true);
  const json still = object(kCutCamera)["position"];
  step(1.0);
  EXPECT_LT(distance(object(kCutCamera)["position"], still), 1e-6);
  EXPECT_TRUE(shown(kStrip));

  // It flies on and ends in the instructions: flight and stops, then half a second of fade.
  const json ended = waitFor(kCut, false);
  EXPECT_NEAR(ended["time"].get<double>() - begun, flight + standing + 0.5, 0.15);
  // The first stop came when the camera reached its waypoint.
  const double perSegment = get(kCutCamera, "myPath", "playOnStartTime").get<double>() /
                            double(get(kCutCamera, "myPath", "points").size() - 1);
  EXPECT_NEAR(talking["time"].get<double>() - begun, perSegment * stops[0]["pointNo"].get<double>(),
              0.1);
  EXPECT_TRUE(shown(kInstruction));
  EXPECT_FALSE(shown(kCutCamera));
  EXPECT_FALSE(shown("FaderCanvas/Fader"));
  EXPECT_EQ(get(kCut, "CutScene", "count"), stops.size());
  startPlay(1);
  EXPECT_TRUE(shown("Levels/Level1/CanZone"));
}

TEST_F(StoryPlayTest, SkippingTheFlyOverGoesToTheInstructionsAfterASecond) {
  startLevel(1);
  step(1.0);
  click(kSkip);
  EXPECT_FALSE(shown(kSkip));
  const json shownAt = waitFor(kInstruction, true, 5);
  EXPECT_NEAR(shownAt["waited"].get<double>(), 1.0, 0.05);
  // The cut-scene is gone, its overlay with it, by the end of the frame that skipped it.
  const json gone = json::parse(driver.handleLine(json({{"cmd", "get"}, {"path", kCut}}).dump()));
  EXPECT_EQ(gone.value("error", ""), std::string("no object '") + kCut + "'");
  EXPECT_TRUE(shown("MainCamera"));
  EXPECT_FALSE(shown("FaderCanvas/Fader"));
  startPlay(1);
  // The skipped cut-scene never comes back with an ending of its own.
  step(15);
  EXPECT_FALSE(shown(kInstruction));
  EXPECT_TRUE(shown("MainCanvas/Joystick"));
}

TEST_F(StoryPlayTest, TheMorningTalkPlaysLineByLineToItsClose) {
  startLevel(0);
  startPlay(0);
  const json lines = get("GameController", "ChatBox", "Lvl_Num")[0]["talk"][0]["chatNum"];
  const json places =
      get("ChatCamera", "ChatCamera", "cameraManager")[0]["cameraNumber"][0]["camera"];
  ASSERT_GE(lines.size(), 3u);
  ASSERT_EQ(places.size(), lines.size());

  // A task opens the talk the way GameManager.Chatting does, with the chat camera shown.
  send({{"cmd", "set"}, {"path", "ChatCamera"}, {"field", "active"}, {"value", true}});
  EXPECT_EQ(send({{"cmd", "call"}, {"component", "GameManager"}, {"method", "Chatting"}})["log"],
            json::array());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shown(kBox));
    EXPECT_EQ(get(kBox + std::string("/Line"), "Text", "text"), lines[i]["chat"]);
    EXPECT_EQ(get(kBox + std::string("/Portrait"), "Image", "sprite"), lines[i]["img"]);
    EXPECT_LT(distance(object("ChatCamera")["position"], places[i]["position"]), 1e-4);
    EXPECT_FALSE(shown("MainCanvas/Joystick"));
    EXPECT_FALSE(shown("MainCanvas/PauseButton"));
    const bool last = i + 1 == lines.size();
    const std::string button = kBox + std::string(last ? "/CloseButton" : "/NextButton");
    EXPECT_FALSE(shown(button));
    const json waited = waitFor(button, true, 2);
    EXPECT_NEAR(waited["waited"].get<double>(), 1.0, 0.05);
    EXPECT_FALSE(shown(kBox + std::string(last ? "/NextButton" : "/CloseButton")));
    click(button);
  }

  // Closed: the next checkpoint, the counters for the next talk, and play handed back.
  EXPECT_FALSE(shown(kBox));
  EXPECT_TRUE(shown("Levels/Level0/StoveZone"));
  EXPECT_EQ(get("GameController", "GameManager", "talkNumber"), 1);
  EXPECT_EQ(get("GameController", "GameManager", "dialogNumber"), 0);
  send({{"cmd", "step"}});
  EXPECT_FALSE(shown("ChatCamera"));
  EXPECT_TRUE(shown("MainCamera"));
  EXPECT_TRUE(shown("MainCanvas/Joystick"));
  EXPECT_TRUE(shown("MainCanvas/PauseButton"));
  EXPECT_TRUE(shown("ScoreManager/CoinsCanvas/CoinsBar"));
  EXPECT_EQ(get("GameController", "ChatBox", "enabled"), false);
  // The daughter sets off for the table.
  EXPECT_EQ(get("Levels/Level0/Daughter", "NavAgent", "enabled"), true);
  EXPECT_EQ(get("Levels/Level0/Daughter", "NavMeshTest", "enabled"), true);
  EXPECT_EQ(get("GameController", "ChatBox", "Lvl_Num")[0]["WalkAfterChat"], false);
}

// Every line of every level's talks has its chat camera placement and a portrait that ships, so
// no talk is shown from wherever the camera last stood or with an empty face.
TEST_F(StoryPlayTest, EveryTalkLineHasItsCameraPlacementAndAShippedPortrait) {
  startLevel(0);
  const json levels = get("GameController", "ChatBox", "Lvl_Num");
  const json cameras = get("ChatCamera", "ChatCamera", "cameraManager");
  ASSERT_EQ(cameras.size(), levels.size());
  for (size_t level = 0; level < levels.size(); ++level) {
    const json talks = levels[level].value("talk", json::array());
    const json places = cameras[level].value("cameraNumber", json::array());
    ASSERT_EQ(places.size(), talks.size()) << "level " << level;
    for (size_t t = 0; t < talks.size(); ++t) {
      const json& lines = talks[t]["chatNum"];
      EXPECT_EQ(places[t]["camera"].size(), lines.size()) << "level " << level << " talk " << t;
      for (const json& line : lines) {
        const std::string portrait = line.value("img", "");
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(HEARTHSIDE_CONTENT_DIR) + "/" +
                                                     portrait + ".png"))
            << "level " << level << ": '" << portrait << "'";
      }
    }
  }
}

}  // namespace
}  // namespace hs::testing
