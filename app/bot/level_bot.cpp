#include "bot/level_bot.h"

#include "actors/car_follow.h"

#include <fmt/format.h>

#include <algorithm>

#include "bot/steering.h"
#include "game/fader.h"
#include "game/game_manager.h"
#include "game/level_goals.h"
#include "game/score_manager.h"
#include "game/user_selection.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/navigation/navmesh.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/car_controller.h"

namespace hs {
namespace {

// A player glances at the screen a few times a second, not every frame.
constexpr long long kLookEveryFrames = 6;
constexpr long long kRescanEveryFrames = 60;
// Taps come at a human pace; the same button again only after a longer while.
constexpr double kPressGap = 0.3;
constexpr double kSamePressGap = 1.0;
constexpr double kReplanEvery = 1.0;
constexpr float kNearerBy = 0.5f;
// Walking this long without getting nearer calls for a step aside.
constexpr double kSideStepAfter = 1.5;
constexpr double kSideStepFor = 0.6;

std::string positionText(const glm::vec3& p) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

bool shown(const Handle<SceneObject>& object) {
  return object && object->activeInHierarchy();
}

}  // namespace

LevelBot::LevelBot(Engine& engine, BotPatience patience)
    : engine_(engine), patience_(patience), startedAt_(engine.time().unscaledTime()) {
  lastProgress_ = startedAt_;
}

double LevelBot::now() const {
  return engine_.time().unscaledTime();
}

double LevelBot::playSeconds() const {
  return (endedAt_ >= 0.0 ? endedAt_ : now()) - startedAt_;
}

void LevelBot::heard(const LogLine& line) {
  if (line.text.rfind("next level chosen", 0) == 0) nextLevelChosen_ = true;
}

void LevelBot::setStick(float horizontal, float vertical) {
  engine_.input().setAxis("Horizontal", horizontal);
  engine_.input().setAxis("Vertical", vertical);
}

void LevelBot::finish() {
  setStick(0.f, 0.f);
  endedAt_ = now();
  outcome_ = BotOutcome{true, {}, {}};
}

void LevelBot::giveUp(GameManager* game, const std::string& why) {
  setStick(0.f, 0.f);
  endedAt_ = now();
  BotOutcome out;
  const SceneObject* goal = routeGoal_.get();
  if (!goal && !goals_.empty()) goal = goals_.front().get();
  out.where = goal ? goal->path() : "no goal";
  const SceneObject* body = nullptr;
  if (game) body = carControlsUp(*game) && game->Car ? game->Car.get() : game->player.get();
  if (body) out.where += ", " + body->name() + " at " + positionText(body->transform().position());
  screen_.rescan(engine_);
  out.why = why + "; shown: " + screen_.describe();
  outcome_ = std::move(out);
}

void LevelBot::beforeFrame() {
  if (done()) return;
  ++frames_;
  GameManager* game = GameManager::Instance.get();
  if (nextLevelChosen_) return finish();
  if (!game) {
    if (now() - startedAt_ > patience_.idleSeconds)
      giveUp(nullptr, sawGame_ ? "the game scene ended without a finished level"
                               : "no game scene controller (GameManager) is running");
    return;
  }
  sawGame_ = true;
  if (game->win && (shown(game->Win) || shown(game->WinEnd))) {
    // The success panel: the level is done. Going on from it is part of playing it.
    screen_.rescan(engine_);
    if (Button* next = screen_.buttonToPress()) next->click();
    return finish();
  }
  if (frames_ == 1 || frames_ % kRescanEveryFrames == 0) rescan();
  if (frames_ == 1 || frames_ % kLookEveryFrames == 0) look(*game);
  if (!tryPress()) walk(*game);
  checkPatience(*game);
}

void LevelBot::rescan() {
  screen_.rescan(engine_);
  if (!fader_) {
    const auto faders = engine_.findComponents<Fader>(false);
    if (!faders.empty()) fader_ = faders.front();
  }
}

// What changed on screen since the last look: a new goal or a new panel is progress.
void LevelBot::look(GameManager& game) {
  std::vector<Handle<SceneObject>> goals;
  for (SceneObject* goal : levelGoals(game)) goals.emplace_back(goal);
  if (goals != goals_) {
    goals_ = std::move(goals);
    progressed();
  }
  std::string shown = screen_.describe();
  if (shown != shown_) {
    shown_ = std::move(shown);
    progressed();
  }
}

bool LevelBot::screenIsDark() const {
  return fader_ && fader_->isActiveAndEnabled() && fader_->colorValue > 0.5f;
}

bool LevelBot::pressAllowed(const Button& button) const {
  const double since = now() - lastPressAt_;
  return since >= (lastPressed_.get() == &button ? kSamePressGap : kPressGap);
}

namespace {

// Whether the coins cover the shop's open offer; with no offer open there is nothing to pay.
bool coinsCoverOffer() {
  const GameManager* game = GameManager::Instance.get();
  if (!game || !game->userSelection || !ScoreManager::Instance) return true;
  const auto* shop = game->userSelection->getComponent<UserSelection>();
  if (!shop) return true;
  const int price = shop->car       ? shop->carPrice
                    : shop->tiger   ? shop->tigerPrice
                    : shop->land    ? shop->landPrice
                    : shop->grocery ? shop->groceryBill
                                    : 0;
  return ScoreManager::Instance->coins >= price;
}

}  // namespace

bool LevelBot::tryPress() {
  if (lastPressed_ && !lastPressed_->clickable()) lastPressWentAway_ = true;
  if (screenIsDark()) return false;
  Button* button = screen_.buttonToPress(
      [this](const Button& b) { return presses_.count(&b) ? presses_.at(&b) : 0; },
      coinsCoverOffer());
  if (!button || !pressAllowed(*button)) return false;
  ++presses_[button];
  setStick(0.f, 0.f);
  // Pressing something new is progress, and so is the same button once it went away and came
  // back (the next line of a talk); pressing a button that changes nothing is not.
  if (lastPressed_.get() != button || lastPressWentAway_) progressed();
  lastPressed_ = button;
  lastPressWentAway_ = false;
  lastPressAt_ = now();
  button->click();
  return true;
}

bool LevelBot::playerHasStick(const GameManager& game) const {
  return shown(game.joystick) && shown(game.player);
}

bool LevelBot::carControlsUp(const GameManager& game) const {
  return game.CarControlCanvas && game.CarControlCanvas->isActiveAndEnabled();
}

bool LevelBot::driving(const GameManager& game) const {
  return carControlsUp(game) && shown(game.Car) && !shown(game.player);
}

void LevelBot::walk(GameManager& game) {
  if (driving(game) && !goals_.empty()) return steer(game, *game.Car);
  if (!playerHasStick(game) || goals_.empty()) {
    setStick(0.f, 0.f);
    // Walking starts afresh when the stick comes back: nearer or not is measured from there.
    route_.reset();
    routeGoal_ = {};
    unreachableSince_ = -1.0;
    return;
  }
  steer(game, *game.player);
}

bool LevelBot::replan(GameManager& game, const glm::vec3& from) {
  plannedAt_ = now();
  const NavMesh* mesh = NavMesh::of(engine_);
  if (!mesh || !mesh->ready()) {
    giveUp(&game, "the scene has no navigation mesh to walk on");
    return false;
  }
  std::vector<SceneObject*> goals;
  for (const auto& goal : goals_)
    if (goal && goal->activeInHierarchy()) goals.push_back(goal.get());
  route_ = Route::toNearest(*mesh, from, goals);
  if (!route_) {
    if (unreachableSince_ < 0.0) unreachableSince_ = now();
    return false;
  }
  unreachableSince_ = -1.0;
  if (route_->goal() != routeGoal_.get()) {
    routeGoal_ = route_->goal();
    bestRemaining_ = route_->remaining(from);
    nearerAt_ = now();
  }
  return true;
}

void LevelBot::steer(GameManager& game, SceneObject& player) {
  const glm::vec3 at = player.transform().position();
  const bool goalGone = !route_ || !route_->goal() || !route_->goal()->activeInHierarchy();
  if ((goalGone || now() - plannedAt_ >= kReplanEvery) && !replan(game, at)) {
    setStick(0.f, 0.f);
    return;
  }
  const float remaining = route_->remaining(at);
  if (remaining < bestRemaining_ - kNearerBy) {
    bestRemaining_ = remaining;
    nearerAt_ = now();
    progressed();
  }
  if (now() < sideStepUntil_) return;
  if (now() - nearerAt_ > kSideStepAfter && now() - sideStepUntil_ > kSideStepAfter) {
    // Blocked (a person, a chair): a little step aside, each time to the other side.
    sideStepRight_ = !sideStepRight_;
    sideStepUntil_ = now() + kSideStepFor;
    // A car backs away instead, steering to the other side.
    const Stick side =
        driving(game) ? Stick{sideStepRight_ ? -1.f : 1.f, -1.f} : sideStep(sideStepRight_);
    setStick(side.horizontal, side.vertical);
    plannedAt_ = -1e9;
    return;
  }
  Stick stick = driving(game) ? pedalsToward(player, route_->nextCorner(at))
                              : stickToward(player.transform(), route_->nextCorner(at));
  if (driving(game) && closeBehindTheCarAhead()) stick.vertical = holdBack(player);
  setStick(stick.horizontal, stick.vertical);
}

// A follow task: a player keeps a little behind the car ahead rather than racing it to the end
// of its route.
bool LevelBot::closeBehindTheCarAhead() const {
  for (const CarFollow* task : engine_.findComponents<CarFollow>(false))
    if (task->isActiveAndEnabled() && task->distance < task->minDistance + 3.f) return true;
  return false;
}

// Off the pedal, braking while still rolling forward (never into reverse).
float LevelBot::holdBack(const SceneObject& car) {
  const CarController* controller = car.getComponent<CarController>();
  return controller && controller->forwardSpeed() > 0.5f ? -0.6f : 0.f;
}

// What a player would say after waiting this long.
std::string LevelBot::whyIdle(const GameManager& game) const {
  if (playerHasStick(game) && goals_.empty())
    return "the player can walk, but the level shows no goal to walk to";
  if (screen_.buttonToPress()) return "pressing what is shown changes nothing";
  return "nothing shown can be pressed to go on";
}

void LevelBot::checkPatience(GameManager& game) {
  if (done()) return;
  const double t = now();
  if (unreachableSince_ >= 0.0 && t - unreachableSince_ > patience_.unreachableSeconds)
    return giveUp(&game,
                  fmt::format("no walkable path leads to any of the {} goal(s)", goals_.size()));
  if (route_ && (playerHasStick(game) || driving(game)) && t - nearerAt_ > patience_.blockedSeconds)
    return giveUp(&game, fmt::format("blocked for {:.0f} s, {:.1f} m short of the goal",
                                     t - nearerAt_, bestRemaining_));
  const bool carAsked =
      carControlsUp(game) && !driving(game) && !playerHasStick(game) && !screen_.buttonToPress();
  if (!carAsked) carSince_ = -1.0;
  if (carAsked && carSince_ < 0.0) carSince_ = t;
  if (carAsked && t - carSince_ > patience_.carSeconds)
    return giveUp(&game, "the car controls are up, and no car is shown to drive");
  if (t - lastProgress_ > patience_.idleSeconds)
    return giveUp(&game, fmt::format("{:.0f} s without a new goal, button or panel: {}",
                                     t - lastProgress_, whyIdle(game)));
  if (t - startedAt_ > patience_.levelSeconds)
    return giveUp(&game, fmt::format("not finished after {:.0f} s", t - startedAt_));
}

}  // namespace hs
