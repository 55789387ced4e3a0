// The level bot on small game scenes built in code: it walks the navigation path round a wall
// into the goal, says why when a goal cannot be reached, and presses what a player would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "bot/level_bot.h"
#include "bot/screen.h"
#include "game/game_scene.h"
#include "game/level_scripting/level_finisher.h"

namespace hs::testing {
namespace {

// Runs the level bot frame by frame against small scenes and checks both how it ends and what its
// button choices are. The fixture builds one level whose popup buttons call the game manager, then
// a play loop feeds log lines to the bot, lets it act before each engine step and records how far
// Mom strays sideways. The remaining tests leave the bot out: they classify single buttons by
// their words, or scan a loaded scene and ask which button to press next, given the earlier
// presses and whether the coins suffice.
class LevelBotTest : public GameTest {
 protected:
  // The listener is set through a static call and refers to a bot local to play(), so it must not
  // carry over into the next test.
  ~LevelBotTest() override { Log::setListener({}); }

  static SceneObject& box(Scene& s, const std::string& name, glm::vec3 at, glm::vec3 size,
                          SceneObject* parent = nullptr) {
    SceneObject& o = s.createObject(name, parent);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  static void onClick(SceneObject& o, std::function<void()> action) {
    o.addComponent<Button>().addListener(std::move(action));
  }

  // One level: Mom starts at (1, 0, 2) and must reach the finishing zone "Goal" at (1, 0, 8);
  // `build` adds the walls.
  void startLevel(const std::function<void(Scene&)>& build) {
    // Stored before the scene loads, so play starts on the first level; the walk test later reads
    // 1 here once Next has been pressed.
    settings().setInt("Level", 0);
    loadScene(
        [&](Scene& s) {
          g = buildGameScene(s, plainLevels(2));  // the first is not the last: its panel has Next
          // The click handlers run long after this builder has returned, so they capture a copy of
          // the pointer and not a reference to a local.
          GameManager* gm = g.gm;
          g.mom.object->setTag("Player");
          onClick(*g.ok, [gm] { gm->StartOk(); });
          onClick(s.createObject("GoodJobButton", g.prewin), [gm] { gm->Goodjobok(); });
          onClick(s.createObject("HomeButton", g.win), [gm] { gm->HomeSuccess(); });
          onClick(s.createObject("NextButton", g.win), [gm] { gm->NextLevel(); });
          // Centred at height 1 with size 2, the zone reaches from the floor at 0 up to 2, and
          // covers x 0 to 2 and z 7 to 9. Its parent is the first level's zone object.
          SceneObject& goal = box(s, "Goal", {1.f, 1.f, 8.f}, {2.f, 2.f, 2.f}, g.zones[0]);
          goal.getComponent<BoxCollider>()->isTrigger = true;
          goal.addComponent<LevelFinisher>();
          build(s);
        },
        "MainScene");
  }

  // Plays until the bot is done, at most `seconds` of game time.
  BotOutcome play(double seconds = 120.0) {
    LevelBot bot(engine);
    Log::setListener([&bot](const LogLine& line) { bot.heard(line); });
    // The limit is compared with the engine's own clock, not with the time since this call began.
    while (engine.time().unscaledTime() < seconds) {
      bot.beforeFrame();
      // Done: the scene stays as the bot left it (a pressed Next leaves it at the frame's end).
      if (bot.done()) break;
      engine.step();
      const glm::vec3 at = g.mom.object->transform().position();
      // The largest distance from the starting line x = 1 over all frames; the final position
      // alone would not show a detour, since the goal lies on that same line.
      widestSideways = std::max(widestSideways, std::abs(at.x - 1.f));
    }
    EXPECT_TRUE(bot.done()) << "the bot neither finished nor gave up";
    // A bot that ran out of time has no outcome; the default one lets the caller's checks still
    // run after the failure above.
    return bot.outcome().value_or(BotOutcome{});
  }

  float widestSideways = 0.f;
};

TEST_F(LevelBotTest, WalksRoundAWallIntoTheGoalAndOnToTheNextLevel) {
  // Straight at the goal she would walk into the middle of this wall and stay there.
  startLevel([](Scene& s) { box(s, "Wall", {1.f, 1.f, 5.f}, {12.f, 2.f, 0.4f}); });
  const BotOutcome outcome = play();
  EXPECT_TRUE(outcome.finished) << outcome.where << ": " << outcome.why;
  // The wall is 12 wide around x = 1, so it spans -5 to 7 and each end is 6 from her starting
  // line. Only a path past an end gives more than 6.
  EXPECT_GT(widestSideways, 6.f) << "she went round the wall's end";
  EXPECT_TRUE(g.gm->win);
  EXPECT_EQ(settings().getInt("Level", 0), 1) << "the success panel's Next was pressed";
}

TEST_F(LevelBotTest, SaysWhereAndWhyWhenTheGoalIsWalledIn) {
  startLevel([](Scene& s) {
    // The four walls form a closed ring: north and south span x -1 to 3, and the side walls, z 6
    // to 10, overlap them at the corners. The goal zone fits inside without touching any of them.
    box(s, "WallSouth", {1.f, 1.f, 6.3f}, {4.f, 2.f, 0.4f});
    box(s, "WallNorth", {1.f, 1.f, 9.7f}, {4.f, 2.f, 0.4f});
    box(s, "WallWest", {-0.7f, 1.f, 8.f}, {0.4f, 2.f, 4.f});
    box(s, "WallEast", {2.7f, 1.f, 8.f}, {0.4f, 2.f, 4.f});
  });
  const BotOutcome outcome = play();
  EXPECT_FALSE(outcome.finished);
  EXPECT_NE(outcome.where.find("Level0/Goal"), std::string::npos) << outcome.where;
  // Her starting position, so the bot gave up without having walked her anywhere.
  EXPECT_NE(outcome.where.find("Mom at (1.0, 0.0, 2.0)"), std::string::npos) << outcome.where;
  EXPECT_NE(outcome.why.find("no walkable path"), std::string::npos) << outcome.why;
  EXPECT_NE(outcome.why.find("MainCanvas["), std::string::npos) << "what is shown";
  EXPECT_LT(engine.time().unscaledTime(), 30.0) << "an unreachable goal is given up soon";
}

// Name and label count together, and short words must not match inside longer ones: "Book" holds
// "ok" and "Transaction" holds "action", yet both are Other. A label can also overrule a name, as
// when NextButton reads "Watch a video" and becomes Never.
TEST(ButtonWishTest, GoesOnWithWhatAPlayerWouldPress) {
  const struct {
    const char* name;
    const char* label;
    ButtonWish wish;
  } cases[] = {
      {"OkButton", "", ButtonWish::GoOn},
      {"OKButton", "", ButtonWish::GoOn},
      {"GoodJobButton", "", ButtonWish::GoOn},
      {"Button", "Next", ButtonWish::GoOn},
      {"LaterButton", "Maybe later", ButtonWish::GoOn},
      {"SkipButton", "", ButtonWish::GoOn},
      {"YesButton", "", ButtonWish::GoOn},
      {"NoButton", "", ButtonWish::Other},
      {"Eyeshadow", "", ButtonWish::Other},
      {"TaskButton", "", ButtonWish::Other},
      {"ActionButton", "", ButtonWish::GoOn},
      {"Dress2", "", ButtonWish::Choose},
      {"TransactionButton", "", ButtonWish::Other},
      {"Star3", "", ButtonWish::Other},
      {"BookButton", "", ButtonWish::Other},
      {"BuyButton", "Buy for 100", ButtonWish::Buy},
      {"VideoBuyButton", "Buy for a video", ButtonWish::BuyForVideo},
      {"LeaveButton", "Leave", ButtonWish::Other},
      {"HomeButton", "", ButtonWish::Never},
      {"CloseButton", "Go home", ButtonWish::Never},
      {"NextButton", "Watch a video", ButtonWish::Never},
      {"SettingButton", "", ButtonWish::Never},
      {"PauseButton", "", ButtonWish::Never},
      {"RateButton", "", ButtonWish::Never},
      {"Accelerate", "", ButtonWish::Never},
  };
  Engine engine;
  Scene scene("Buttons");
  for (const auto& c : cases) {
    SceneObject& o = scene.createObject(c.name);
    Button& button = o.addComponent<Button>();
    // With an empty label no Text child is made, so those cases rest on the object's name alone.
    if (*c.label) scene.createObject("Label", &o).addComponent<Text>().text = c.label;
    EXPECT_EQ(wishFor(buttonWords(button)), c.wish) << c.name << " '" << c.label << "'";
  }
}

TEST(ButtonWishTest, AnOfferIsBoughtWithCoinsWhenTheyCoverItElseForAVideo) {
  Engine engine;
  Button* leave = nullptr;
  Button* coins = nullptr;
  Button* video = nullptr;
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow(
      std::string("Shop"),
      [&](Scene& scene, Diagnostics&) {
        SceneObject& canvas = scene.createObject("PopupCanvas");
        canvas.addComponent<Canvas>();
        const auto button = [&](const char* name, const char* label) {
          SceneObject& o = scene.createObject(name, &canvas);
          scene.createObject("Label", &o).addComponent<Text>().text = label;
          return &o.addComponent<Button>();
        };
        // The way out is created first, so a choice that merely took the first button in the scene
        // would fail the checks below.
        leave = button("LeaveButton", "Leave");
        coins = button("BuyButton", "Buy for 100");
        video = button("VideoBuyButton", "Buy for a video");
        return true;
      },
      diag))
      << diag.joined();
  Screen screen;
  screen.rescan(engine);
  // The first argument reports how often a button has been pressed, here left empty; the second
  // says whether the coins cover the offer.
  EXPECT_EQ(screen.buttonToPress({}, true), coins);
  EXPECT_EQ(screen.buttonToPress({}, false), video);
  // Pretends the video button was pressed three times without success while the others are
  // untouched.
  const auto tried = [&](const Button& b) { return &b == video ? 3 : 0; };
  EXPECT_EQ(screen.buttonToPress(tried, false), leave) << "no video to be had: the way out";
}

TEST(ButtonWishTest, EachDressIsTriedOnceAndThenOkKeepsTheLast) {
  Engine engine;
  std::vector<Button*> dresses;
  Button* ok = nullptr;
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow(
      std::string("Wardrobe"),
      [&](Scene& scene, Diagnostics&) {
        SceneObject& canvas = scene.createObject("PopupCanvas");
        canvas.addComponent<Canvas>();
        // Created ahead of the dresses, so scene order cannot be what puts them before OK.
        ok = &scene.createObject("OkButton", &canvas).addComponent<Button>();
        for (const char* name : {"Dress0", "Dress1"})
          dresses.push_back(&scene.createObject(name, &canvas).addComponent<Button>());
        return true;
      },
      diag))
      << diag.joined();
  Screen screen;
  screen.rescan(engine);
  std::map<const Button*, int> presses;
  // Looks up without inserting, so a button not yet pressed counts as 0.
  const auto pressed = [&](const Button& b) { return presses.count(&b) ? presses.at(&b) : 0; };
  std::vector<Button*> order;
  for (int i = 0; i < 4; ++i) {
    // The choice is only counted, not clicked, so the screen stays the same and the press counts
    // alone move the bot on.
    Button* next = screen.buttonToPress(pressed);
    ASSERT_NE(next, nullptr);
    order.push_back(next);
    ++presses[next];
  }
  // Either dress may come first; what matters is that both precede OK and neither repeats.
  EXPECT_TRUE(order[0] != ok && order[1] != ok && order[0] != order[1]) << "both dresses first";
  EXPECT_EQ(order[2], ok);
  EXPECT_EQ(order[3], ok) << "a dress tried is not tried again";
}

}  // namespace
}  // namespace hs::testing
