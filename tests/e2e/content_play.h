#pragma once

// The game's own content played through the automation driver, in-process: the scenes, level
// zones and prefabs under content/ exactly as the game loads them.

#include <gtest/gtest.h>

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
  bool shown(const std::string& path) { return object(path).value("activeInHierarchy", false); }
  // A tap on a button, which must run without logging an error.
  void click(const std::string& path) {
    const json reply = send({{"cmd", "click"}, {"path", path}});
    EXPECT_EQ(reply.value("log", json::array()), json::array()) << path;
  }

  Driver driver{engine};
};

}  // namespace hs::testing
