/*
 * Runs a timed workout or a dance series as routines that place the player, switch cameras and
 * fill one shared bar. Enum and count select the current exercise, count alone the current dance,
 * and dan decides which of the two position, DoExercise and cameOnoff act on. setPlyEPos or
 * letsDance first brings the player to the spot; DoExercise then fills the bar. After group 0 the
 * workout stops at a choice that more answers, while a finished dance leads straight to the next
 * spot. Both of these paths end in waitsuccess, which completes the level and destroys the object.
 */
#include "minigames/exercise.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "minigames/activity_support.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hs {

namespace {

// A workout bar gains 0.16 x 1.5 x one frame's time every 0.1 s, as it does at 60 frames a
// second: 0.04 a second, 25 s an exercise, whatever the frame rate.
constexpr float kWorkoutFillPerSecond = 0.16f * 1.5f / 60.f / 0.1f;
// Only sets how often the bar moves, about 0.004 a step; the fill time stays the same, because
// each step adds the time that really passed.
constexpr float kWorkoutFillStep = 0.1f;
// 0.18 a second, so a dance lasts about 5.6 s from an empty bar.
constexpr float kDanceFillPerSecond = 0.12f * 1.5f;
// Group 2 holds the workout's last exercise.
constexpr int kLastGroup = 2;

bool full(const Image& bar) {
  return bar.fillAmount() >= 1.f;
}

}  // namespace

void Exercise::ExerciseTask::eRequire::Reflect(Reflector<eRequire>& r) {
  r.field("Ename", &eRequire::Ename)
      .field("statement", &eRequire::statement)
      .field("Eposition", &eRequire::Eposition)
      .field("offCont", &eRequire::offCont)
      .field("dis", &eRequire::dis)
      .field("disable", &eRequire::disable);
}

void Exercise::ExerciseTask::Reflect(Reflector<ExerciseTask>& r) {
  r.field("eR", &ExerciseTask::eR).field("ECame", &ExerciseTask::ECame);
}

void Exercise::dance::dancRequire::Reflect(Reflector<dancRequire>& r) {
  r.field("dancname", &dancRequire::dancname)
      .field("statement", &dancRequire::statement)
      .field("Eposition", &dancRequire::Eposition)
      .field("rott", &dancRequire::rott);
}

void Exercise::dance::Reflect(Reflector<dance>& r) {
  r.field("dr", &dance::dr).field("ECame", &dance::ECame);
}

void Exercise::Reflect(Reflector<Exercise>& r) {
  r.field("letsE", &Exercise::letsE)
      .field("Enum", &Exercise::Enum)
      .field("count", &Exercise::count)
      .field("ExCanvs", &Exercise::ExCanvs)
      .field("playeCanvs", &Exercise::playeCanvs)
      .field("Button", &Exercise::Button)
      .field("selecCav", &Exercise::selecCav)
      .field("txt", &Exercise::txt)
      .field("fillImg", &Exercise::fillImg)
      .field("letsd", &Exercise::letsd)
      .field("dan", &Exercise::dan)
      .field("image", &Exercise::image)
      .field("FillParent", &Exercise::FillParent)
      .field("nxtp", &Exercise::nxtp)
      .op("setPlyEPos", &Exercise::setPlyEPos)
      .op("letsDance", &Exercise::letsDance)
      .op("DoExercise", &Exercise::DoExercise)
      .op("more", &Exercise::more)
      .op("position", &Exercise::position)
      .op("cameOnoff", &Exercise::cameOnoff)
      .check(&Exercise::ValidateContent);
}
HS_DEFINE_COMPONENT(Exercise)

void Exercise::ValidateContent(Diagnostics& d) const {
  // An empty group would make group() throw in the middle of play, so it is reported here with its
  // index, as .letsE[1].eR for the second group.
  for (size_t i = 0; i < letsE.size(); ++i)
    if (letsE[i].eR.empty()) {
      auto at = d.at(fmt::format(".letsE[{}].eR", i));
      d.error("a group needs at least one exercise");
    }
}

// Checked on each access, because Enum is a reflected field and may hold any value. A group
// without exercises is refused too, so callers may use front() on the result.
Exercise::ExerciseTask& Exercise::group(int index) {
  if (index < 0 || static_cast<size_t>(index) >= letsE.size() || letsE[index].eR.empty())
    throw std::runtime_error(fmt::format("Exercise on '{}': no exercise group {} ({} in letsE)",
                                         object().path(), index, letsE.size()));
  return letsE[static_cast<size_t>(index)];
}

Exercise::ExerciseTask::eRequire& Exercise::currentExercise() {
  ExerciseTask& g = group(Enum);
  if (count < 0 || static_cast<size_t>(count) >= g.eR.size())
    throw std::runtime_error(
        fmt::format("Exercise on '{}': no exercise {} in group {}", object().path(), count, Enum));
  return g.eR[static_cast<size_t>(count)];
}

Exercise::dance::dancRequire& Exercise::currentDance() {
  if (count < 0 || static_cast<size_t>(count) >= letsd.dr.size())
    throw std::runtime_error(fmt::format("Exercise on '{}': dance {} of {} in letsd.dr",
                                         object().path(), count, letsd.dr.size()));
  return letsd.dr[static_cast<size_t>(count)];
}

// The last exercise of group 2, or of the last group when there are fewer: nothing more to
// offer, so the workout ends rather than asking.
bool Exercise::lastOfWorkout() const {
  // With four groups, group 2 already counts as last; with two groups it is group 1. The index
  // into letsE is unchecked here, so call this only after currentExercise() has accepted Enum.
  const size_t groups = letsE.size();
  const bool lastGroup = Enum == kLastGroup || static_cast<size_t>(Enum) + 1 >= groups;
  return lastGroup && static_cast<size_t>(count) + 1 >= letsE[static_cast<size_t>(Enum)].eR.size();
}

// Goes by dan, not by the argument given to waitToStation, so dan has to be true before letsDance
// is called.
void Exercise::position() {
  if (dan) {
    activity::imageOn(FillParent, "FillParent").sprite = image;
    activity::placePlayer(currentDance().Eposition);
  } else {
    activity::placePlayer(currentExercise().Eposition);
  }
}

void Exercise::setPlyEPos() {
  startRoutine(waittoExercise());
}

void Exercise::letsDance() {
  startRoutine(waittodance());
}

Routine Exercise::waittoExercise() {
  return waitToStation(false);
}

Routine Exercise::waittodance() {
  return waitToStation(true);
}

// What is current is read after the wait: a dance series has moved on to its next dance by then.
Routine Exercise::waitToStation(bool dance) {
  GameManager& game = activity::game();
  game.InFadeON();
  game.GuiOff();
  game.MapOff();
  // Leaves the fade a second to run before the player jumps to the spot and the cameras change.
  co_await WaitSeconds{1.f};
  position();
  txt->text = dance ? currentDance().statement : currentExercise().statement;
  playeCanvs->setActive(true);
  Button->setActive(true);
  game.MainCamera->setActive(false);
  if (dance)
    letsd.ECame->setActive(true);
  else
    group(Enum).ECame->setActive(true);
}

void Exercise::DoExercise() {
  playFX(FXType::ButtonClick);
  startRoutine(dan ? waittofilldance() : waittofill());
}

// Plays one exercise. Group 0 relies on setPlyEPos having placed the player and starts at once;
// later groups are reached through more(), which skips waitToStation, so they fade and call
// position() here.
Routine Exercise::waittofill() {
  GameManager& game = activity::game();
  Image& bar = *fillImg;
  const int groupIndex = Enum;
  ExerciseTask::eRequire& e = currentExercise();
  const std::string name = e.Ename;
  if (groupIndex > 0) bar.setFillAmount(0.f);
  if (e.offCont) {
    activity::playerCollisions(false);
    // Cleared at once, so playing this exercise again does not switch the capsule off a second
    // time.
    e.offCont = false;
  }
  Button->setActive(false);
  AnimationController& animator = activity::playerAnimator();
  if (groupIndex > 0) {
    game.InFadeON();
    co_await WaitSeconds{1.f};
    position();
  }
  animator.SetBool(name, true);
  // Made after the fade wait, so that second does not count toward the bar.
  activity::FillClock clock;
  while (!full(bar)) {
    co_await WaitSeconds{kWorkoutFillStep};
    bar.setFillAmount(bar.fillAmount() + kWorkoutFillPerSecond * clock.lap());
  }
  // Group 0 returns to play instead of offering more: controls, map and main camera come back and
  // nxtp is switched on. Enum and count stay as they are.
  if (groupIndex == 0) {
    co_await WaitSeconds{2.f};
    animator.SetBool(name, false);
    playeCanvs->setActive(false);
    game.InFadeON();
    co_await WaitSeconds{1.f};
    game.GuiOn();
    game.MapOn();
    game.CharacterControlsOn();
    game.MainCamera->setActive(true);
    group(groupIndex).ECame->setActive(false);
    nxtp->setActive(true);
    bar.setFillAmount(0.f);
    ExCanvs->setActive(false);
    co_return;
  }
  co_await WaitSeconds{0.1f};
  activity::playerCollisions(true);
  animator.SetBool(name, false);
  playeCanvs->setActive(false);
  txt->text.clear();
  bar.setFillAmount(0.f);
  co_await WaitSeconds{1.f};
  if (lastOfWorkout()) {
    startRoutine(waitsuccess());
    co_return;
  }
  co_await WaitSeconds{1.f};
  selecCav->setActive(true);
}

void Exercise::more(bool yes) {
  playFX(FXType::ButtonClick);
  if (!yes) {
    selecCav->setActive(false);
    startRoutine(waitsuccess());
    return;
  }
  // Steps to the next exercise, or to the first one of the next group. With two exercises in group
  // 1, count 0 becomes 1; asked again, 1 + 1 < 2 fails, so Enum becomes 2 and count 0, if there is
  // a group 2.
  const ExerciseTask& current = group(Enum);
  if (static_cast<size_t>(count) + 1 < current.eR.size()) {
    ++count;
  } else if (static_cast<size_t>(Enum) + 1 >= letsE.size()) {
    // No group left to go on with: the workout is over, as if the user had said no.
    Log::info(fmt::format("Exercise on '{}': no group after {}; the workout ends", object().path(),
                          Enum));
    selecCav->setActive(false);
    startRoutine(waitsuccess());
    return;
  } else {
    ++Enum;
    count = 0;
    // Runs beside the DoExercise below: both wait one second, so the group's camera changes at
    // about the time the player is moved.
    if (currentExercise().dis) startRoutine(waitnew());
  }
  txt->text = currentExercise().statement;
  playeCanvs->setActive(true);
  selecCav->setActive(false);
  DoExercise();
}

Routine Exercise::waitnew() {
  activity::game().InFadeON();
  // Kept across the wait, so the cameras switched belong to the group entered even if Enum moves
  // on.
  const int entered = Enum;
  co_await WaitSeconds{1.f};
  group(entered).ECame->setActive(true);
  if (entered > 0) group(entered - 1).ECame->setActive(false);
  group(entered).eR.front().disable->setActive(false);
}

Routine Exercise::waittofilldance() {
  dance::dancRequire& d = currentDance();
  const std::string name = d.dancname;
  Button->setActive(false);
  AnimationController& animator = activity::playerAnimator();
  animator.SetBool(name, true);
  if (d.rott) animator.applyRootMotion = true;
  Image& bar = *fillImg;
  activity::FillClock clock;
  while (!full(bar)) {
    co_await NextFrame{};
    bar.setFillAmount(bar.fillAmount() + kDanceFillPerSecond * clock.lap());
  }
  co_await WaitSeconds{0.1f};
  const bool last = static_cast<size_t>(count) + 1 >= letsd.dr.size();
  // The last dance keeps its parameter on, so its animation is not ended before the level
  // completes.
  if (!last) animator.SetBool(name, false);
  playeCanvs->setActive(false);
  txt->text.clear();
  bar.setFillAmount(0.f);
  co_await WaitSeconds{1.f};
  if (last) {
    startRoutine(waitsuccess());
    co_return;
  }
  if (Enum > 0) bar.setFillAmount(0.f);
  // waitToStation reads count only after its one-second wait, so raising it on the next line still
  // brings up the next dance. The bar then stands still until DoExercise is called again.
  startRoutine(waittodance());
  ++count;
  if (currentDance().rott) animator.applyRootMotion = false;
}

Routine Exercise::waitsuccess() {
  GameManager& game = activity::game();
  game.InFadeON();
  co_await WaitSeconds{1.f};
  cameOnoff();
  game.LevelComplete();
  // Comes last because this object runs the routine: the cameras are restored and the level
  // completed first.
  Engine::current().destroy(object());
}

void Exercise::cameOnoff() {
  activity::game().MainCamera->setActive(true);
  if (dan) {
    letsd.ECame->setActive(false);
    dan = false;
  } else {
    group(Enum).ECame->setActive(false);
  }
}

}  // namespace hs
