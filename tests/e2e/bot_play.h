#pragma once

// A level of the game's own content played start to finish by the level bot, in-process, from a
// store set up as a player's would be by then.

#include <functional>
#include <string>

#include "bot/level_bot.h"
#include "content_play.h"
#include "platform/core/log.h"
#include "platform/settings/settings_store.h"

namespace hs::testing {

// What every level pays on its success panel without the video.
constexpr int kCoinsALevel = 50;

class BotPlayTest : public ContentPlayTest {
 protected:
  ~BotPlayTest() override { Log::setListener({}); }

  // The game scene at level `index`, from a store holding `coins`.
  void load(int index, int coins) {
    settings().setInt("Level", index);
    settings().setInt("Coins", coins);
    send({{"cmd", "load"}, {"scene", "MainScene"}});
  }
  // The bot plays the level loaded; `everyFrame` looks at the game as it goes.
  BotOutcome play(const std::function<void()>& everyFrame = {}) {
    LevelBot bot(engine);
    Log::setListener([&bot](const LogLine& line) { bot.heard(line); });
    while (!bot.done() && engine.time().unscaledTime() < 600.0) {
      bot.beforeFrame();
      if (bot.done()) break;
      engine.step(Engine::kFrameTime);
      if (everyFrame) everyFrame();
    }
    Log::setListener({});
    return bot.outcome().value_or(BotOutcome{false, "the game", "the bot ran out of time"});
  }
  SettingsStore& settings() { return engine.settings(); }
  // Whether the object is active now; unlike `shown`, a missing object is no failure.
  bool activeNow(const std::string& path) {
    const json reply =
        json::parse(driver.handleLine(json({{"cmd", "get"}, {"path", path}}).dump()));
    return reply.value("activeInHierarchy", false);
  }
};

}  // namespace hs::testing
