/*
 * Runs an activity in which the player character exercises or dances while a bar fills, and the
 * level completes at the end. setPlyEPos opens the exercise and letsDance opens a dance; both call
 * position, which picks sprites and spot by dan, so dan must be set before either is called.
 * DoExercise then starts one of two routines: waittofill moves the bar by one press's share, and
 * waittofilldance fills it for a whole dance. Both routines share the actionFiller bar, whose fill
 * decides when they end, and count selects the current dance.
 */
#include "minigames/letsdo_exercise.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "minigames/activity_support.h"
#include "platform/animation/animation_controller.h"

namespace hs {

namespace {

// Each press fills 0.01 of the bar every 0.1 s: a quarter in 2.5 s.
constexpr float kPressFillPerSecond = 0.1f;
// Seconds between two updates of the bar during a press. The amount added follows the clock's lap,
// not this constant.
constexpr float kPressFillStep = 0.1f;
// A dance fills 0.12 x 1.5 of the bar a second: about 5.6 s a dance.
constexpr float kDanceFillPerSecond = 0.12f * 1.5f;

// The end test of both fill loops. It uses >= so that a step landing a little past 1 still counts
// as full.
bool full(const Image& bar) {
  return bar.fillAmount() >= 1.f;
}

}  // namespace

void LetsdoExercise::Dance::DanceInfo::Reflect(Reflector<DanceInfo>& r) {
  r.field("danceName", &DanceInfo::danceName)
      .field("dancePosition", &DanceInfo::dancePosition)
      .field("rootMotion", &DanceInfo::rootMotion);
}

void LetsdoExercise::Dance::Reflect(Reflector<Dance>& r) {
  r.field("danceInfo", &Dance::danceInfo).field("danceCamera", &Dance::danceCamera);
}

// Besides the fields, four operations and the content check are registered here by name. The two
// routines are not: they are reached only through DoExercise.
void LetsdoExercise::Reflect(Reflector<LetsdoExercise>& r) {
  r.field("count", &LetsdoExercise::count)
      .field("filledAmount", &LetsdoExercise::filledAmount)
      .field("elapsedFill", &LetsdoExercise::elapsedFill)
      .field("exercisePanel", &LetsdoExercise::exercisePanel)
      .field("Button", &LetsdoExercise::Button)
      .field("ButtonArrows", &LetsdoExercise::ButtonArrows)
      .field("actionIcon", &LetsdoExercise::actionIcon)
      .field("actionObject", &LetsdoExercise::actionObject)
      .field("actionFiller", &LetsdoExercise::actionFiller)
      .field("nxtp", &LetsdoExercise::nxtp)
      .field("exerciseAction", &LetsdoExercise::exerciseAction)
      .field("exerciseObject", &LetsdoExercise::exerciseObject)
      .field("exerciseFiller", &LetsdoExercise::exerciseFiller)
      .field("exerciseCamera", &LetsdoExercise::exerciseCamera)
      .field("exercisePosition", &LetsdoExercise::exercisePosition)
      .field("exerciseName", &LetsdoExercise::exerciseName)
      .field("dan", &LetsdoExercise::dan)
      .field("danceAction", &LetsdoExercise::danceAction)
      .field("danceObject", &LetsdoExercise::danceObject)
      .field("danceFiller", &LetsdoExercise::danceFiller)
      .field("dance", &LetsdoExercise::dance)
      .op("setPlyEPos", &LetsdoExercise::setPlyEPos)
      .op("letsDance", &LetsdoExercise::letsDance)
      .op("DoExercise", &LetsdoExercise::DoExercise)
      .op("position", &LetsdoExercise::position)
      .check(&LetsdoExercise::ValidateContent);
}
HS_DEFINE_COMPONENT(LetsdoExercise)

void LetsdoExercise::ValidateContent(Diagnostics& d) const {
  // Each press must move the bar, or the activity could never end.
  if (!(filledAmount > 0.f)) {
    // The negated comparison above also catches NaN, which a plain "<= 0" would let through.
    auto at = d.at(".filledAmount");
    d.error(fmt::format("filledAmount is {}; each press must fill a share above 0", filledAmount));
  }
}

// Throws instead of reading outside the list. With three dances, counts 0 to 2 are valid and 3
// throws; an empty list throws for any count.
const LetsdoExercise::Dance::DanceInfo& LetsdoExercise::currentDance() const {
  if (count < 0 || static_cast<size_t>(count) >= dance.danceInfo.size())
    throw std::runtime_error(fmt::format("LetsdoExercise on '{}': dance {} of {} in danceInfo",
                                         object().path(), count, dance.danceInfo.size()));
  return dance.danceInfo[static_cast<size_t>(count)];
}

// In dance mode this needs a valid count, because the spot comes from currentDance, which throws
// otherwise.
void LetsdoExercise::position() {
  Image& button = activity::imageOn(Button, "Button");
  if (dan) {
    button.sprite = danceAction;
    actionIcon->sprite = danceAction;
    actionObject->sprite = danceObject;
    actionFiller->sprite = danceFiller;
    activity::placePlayer(currentDance().dancePosition);
  } else {
    button.sprite = exerciseAction;
    actionIcon->sprite = exerciseAction;
    actionObject->sprite = exerciseObject;
    actionFiller->sprite = exerciseFiller;
    activity::placePlayer(exercisePosition);
  }
}

// Swaps the main camera for the exercise camera; waittofill swaps them back once the bar is full.
void LetsdoExercise::setPlyEPos() {
  GameManager& game = activity::game();
  game.MapOff();
  position();
  Button->setActive(true);
  ButtonArrows->setActive(true);
  game.MainCamera->setActive(false);
  exerciseCamera->setActive(true);
}

// Also called by waittofilldance between two dances, to put the character back and offer the
// button again.
void LetsdoExercise::letsDance() {
  GameManager& game = activity::game();
  game.MapOff();
  position();
  Button->setActive(true);
  game.MainCamera->setActive(false);
  dance.danceCamera->setActive(true);
}

void LetsdoExercise::DoExercise() {
  playFX(FXType::ButtonClick);
  if (dan) {
    startRoutine(waittofilldance());
  } else {
    // The target is raised before the routine starts, because waittofill fills up to elapsedFill.
    // With shares of 0.25 the second press aims at 0.5 and the fourth at 1.
    elapsedFill += filledAmount;
    startRoutine(waittofill());
  }
}

Routine LetsdoExercise::waittofill() {
  Button->setActive(false);
  ButtonArrows->setActive(false);
  activity::playerAnimator().Play(exerciseName);
  Image& bar = *actionFiller;
  activity::FillClock clock;
  // The second test ends the loop for targets above 1: shares of 0.3 give 0.9 after three presses
  // and 1.2 after the fourth, where a full bar is enough.
  while (bar.fillAmount() < elapsedFill && !full(bar)) {
    co_await WaitSeconds{kPressFillStep};
    // Up to this press's target and no further, so every press fills the same share.
    bar.setFillAmount(std::min(elapsedFill, bar.fillAmount() + kPressFillPerSecond * clock.lap()));
  }
  // Not full yet, so the button returns after a second for another press. The arrows stay hidden;
  // setPlyEPos is what shows them.
  if (!full(bar)) {
    co_await WaitSeconds{1.f};
    Button->setActive(true);
    co_return;
  }
  GameManager& game = activity::game();
  game.FadeInAndOut();
  // The cameras change one second into the fade, not at its start.
  co_await WaitSeconds{1.f};
  game.CharacterControlsOff();
  game.MainCamera->setActive(true);
  exerciseCamera->setActive(false);
  exercisePanel->setActive(false);
  bar.setFillAmount(0.f);
  game.LevelComplete();
}

Routine LetsdoExercise::waittofilldance() {
  // Looked up before anything changes, so a bad count throws while the button is still showing.
  const Dance::DanceInfo& current = currentDance();
  // A copy, because the name is needed again after the waits below, when the reference into the
  // list should not be relied on.
  const std::string name = current.danceName;
  Button->setActive(false);
  AnimationController& animator = activity::playerAnimator();
  animator.SetBool(name, true);
  if (current.rootMotion) animator.applyRootMotion = true;
  Image& bar = *actionFiller;
  activity::FillClock clock;
  while (!full(bar)) {
    // Updated each frame rather than in 0.1 s steps: at 60 frames a second one update adds about
    // 0.003.
    co_await NextFrame{};
    bar.setFillAmount(bar.fillAmount() + kDanceFillPerSecond * clock.lap());
  }
  co_await WaitSeconds{0.1f};
  // With three dances, count 2 is the last, since 2 + 1 >= 3.
  const bool last = static_cast<size_t>(count) + 1 >= dance.danceInfo.size();
  // The last dance keeps playing into the level's end.
  if (!last) animator.SetBool(name, false);
  // The next dance uses the same bar; left full, it would end that dance's loop before the first
  // frame.
  bar.setFillAmount(0.f);
  GameManager& game = activity::game();
  game.FadeInAndOut();
  co_await WaitSeconds{1.f};
  if (last) {
    game.CharacterControlsOff();
    game.MainCamera->setActive(true);
    dance.danceCamera->setActive(false);
    exercisePanel->setActive(false);
    bar.setFillAmount(0.f);
    // From here on, position and DoExercise take the exercise branch.
    dan = false;
    game.LevelComplete();
    co_return;
  }
  // Back on the spot of the dance just finished; the button starts the next one.
  letsDance();
  // Raised only after letsDance, because position reads count: after dance 0 she stands on spot 0
  // and the next press plays dance 1. The last dance has returned above, so the new count is still
  // inside the list.
  ++count;
  if (currentDance().rootMotion) animator.applyRootMotion = false;
}

}  // namespace hs
