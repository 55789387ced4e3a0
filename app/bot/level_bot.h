#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bot/route.h"
#include "bot/screen.h"
#include "platform/core/handle.h"

namespace hs {

class Button;
class Engine;
class Fader;
class GameManager;
struct LogLine;

// When the bot gives a level up.
struct BotPatience {
  double idleSeconds = 60.0;        // no new goal, panel or button, nor a step nearer a goal
  double unreachableSeconds = 5.0;  // goals are shown but the mesh leads to none of them
  double blockedSeconds = 20.0;     // walking without getting nearer the goal
  double carSeconds = 5.0;          // the car controls are up and nothing else is asked
  double levelSeconds = 1200.0;     // the whole level
};

// What became of the level.
struct BotOutcome {
  bool finished = false;
  std::string where;  // stuck: the goal it was going to, the player's position
  std::string why;    // stuck: what it could not do, and what is shown
};

// Plays the level of the loaded game scene as a player would: reads only what is on screen and
// where the level wants the player next, taps what comes up, and walks with the stick.
class LevelBot {
 public:
  explicit LevelBot(Engine& engine, BotPatience patience = {});

  // Looks at the game and sets the controls for the next frame.
  void beforeFrame();
  // Log lines of the run, as they are written.
  void heard(const LogLine& line);

  bool done() const { return outcome_.has_value(); }
  const std::optional<BotOutcome>& outcome() const { return outcome_; }
  // Game seconds since the bot began, until the level was done.
  double playSeconds() const;

 private:
  double now() const;
  void rescan();
  void look(GameManager& game);
  void progressed() { lastProgress_ = now(); }
  // Taps what a player would tap now; true if it did (the stick rests this frame).
  bool tryPress();
  bool pressAllowed(const Button& button) const;
  void walk(GameManager& game);
  void steer(GameManager& game, SceneObject& player);
  bool replan(GameManager& game, const glm::vec3& from);
  bool screenIsDark() const;
  bool playerHasStick(const GameManager& game) const;
  bool carControlsUp(const GameManager& game) const;
  // The player sits in the car, the car controls are up: the bot drives with the same axes.
  bool driving(const GameManager& game) const;
  bool closeBehindTheCarAhead() const;
  static float holdBack(const SceneObject& car);
  void checkPatience(GameManager& game);
  std::string whyIdle(const GameManager& game) const;
  void finish();
  void giveUp(GameManager* game, const std::string& why);
  void setStick(float horizontal, float vertical);

  Engine& engine_;
  BotPatience patience_;
  std::optional<BotOutcome> outcome_;
  double startedAt_ = 0.0;
  double endedAt_ = -1.0;
  long long frames_ = 0;
  bool nextLevelChosen_ = false;
  bool sawGame_ = false;

  Screen screen_;
  Handle<Fader> fader_;
  std::vector<Handle<SceneObject>> goals_;
  std::string shown_;
  double lastProgress_ = 0.0;

  Handle<Button> lastPressed_;
  double lastPressAt_ = -1e9;
  bool lastPressWentAway_ = false;
  // Only compared, never followed: a destroyed button's entry just goes unused.
  std::map<const Button*, int> presses_;

  std::optional<Route> route_;
  Handle<SceneObject> routeGoal_;
  double plannedAt_ = -1e9;
  double unreachableSince_ = -1.0;
  float bestRemaining_ = 0.f;
  double nearerAt_ = 0.0;
  double sideStepUntil_ = -1.0;
  bool sideStepRight_ = true;
  double carSince_ = -1.0;
};

}  // namespace hs
