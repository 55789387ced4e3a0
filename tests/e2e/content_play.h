#pragma once

// The game's own content played through the automation driver, in-process: the scenes, level
// zones and prefabs under content/ exactly as the game loads them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game_types.h"
#include "platform/automation/driver.h"
#include "platform/platform_types.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace hs::testing {

class ContentPlayTest : public EngineTest {
 protected:
  ContentPlayTest() {
    registerPlatformTypes();
    registerGameTypes();
    installContentReaders(engine, HEARTHSIDE_CONTENT_DIR);
  }

  // The reply to `request`, which must have been carried out.
  json send(const json& request) {
    const json reply = json::parse(driver.handleLine(request.dump()));
    EXPECT_EQ(reply.value("ok", false), true) << request << " -> " << reply;
    return reply;
  }
  json get(const std::string& path, const std::string& component, const std::string& field) {
    return send({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})
        .value("value", json());
  }
  json object(const std::string& path) { return send({{"cmd", "get"}, {"path", path}}); }
  json waitFor(const std::string& path, bool active = true, double timeout = 10) {
    return send({{"cmd", "wait"}, {"path", path}, {"active", active}, {"timeout", timeout}});
  }
  void stick(double vertical) {
    send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
  }
  // Whether no object has the path any more (destroyed, not only hidden).
  bool gone(const std::string& path) {
    const json reply =
        json::parse(driver.handleLine(json({{"cmd", "get"}, {"path", path}}).dump()));
    return reply.value("error", "") == "no object '" + path + "'";
  }
  // The distance between two positions along the ground.
  static double gap(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(),
                      a[2].get<double>() - b[2].get<double>());
  }
  // A bool of a character's animator; the figure is drawn in the poses of those that are on.
  bool flagOn(const std::string& character, const std::string& name) {
    for (const json& p : get(character, "AnimationController", "parameters"))
      if (p.value("name", "") == name) return p.value("value", false);
    return false;
  }
  // The game scene from a store saying "Level" = `index`, after its first frame.
  void loadLevel(int index) {
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", "Level"}, {"type", "int"}, {"value", index}});
    send({{"cmd", "load"}, {"scene", "MainScene"}});
    send({{"cmd", "step"}});
  }
  bool shown(const std::string& path) { return object(path).value("activeInHierarchy", false); }
  // A tap on a button, which must run without logging an error.
  void click(const std::string& path) {
    const json reply = send({{"cmd", "click"}, {"path", path}});
    EXPECT_EQ(reply.value("log", json::array()), json::array()) << path;
  }

  // The level's next talk, line by line as a player reads it: each line with its speaker's
  // portrait under the chat camera, next after each line and close after the last.
  void talkThrough(int level, int talk = 0) {
    const std::string box = "MainCanvas/DialogBox";
    const json lines = get("GameController", "ChatBox", "Lvl_Num")[level]["talk"][talk]["chatNum"];
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      send({{"cmd", "wait"}, {"path", box}, {"timeout", 5}});
      EXPECT_EQ(get(box + "/Line", "Text", "text"), lines[i]["chat"]);
      EXPECT_EQ(get(box + "/Portrait", "Image", "sprite"), lines[i]["img"]);
      EXPECT_TRUE(shown("ChatCamera"));
      EXPECT_FALSE(shown("MainCamera"));
      const bool last = i + 1 == lines.size();
      const std::string button = box + (last ? "/CloseButton" : "/NextButton");
      send({{"cmd", "wait"}, {"path", button}, {"timeout", 2}});
      click(button);
    }
    send({{"cmd", "step"}});  // the box hands play back in the next frame
    EXPECT_FALSE(shown(box));
    EXPECT_FALSE(shown("ChatCamera"));
  }

  Driver driver{engine};
};

}  // namespace hs::testing
