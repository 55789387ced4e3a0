/*
 * Plays short levels to their end and checks who wins, what the finish does to the interface and
 * the car, and how the closing camera moves. The LevelEnd fixture builds a game scene, adds what a
 * test needs and presses OK; tests then move a runner into the finish or switch the closing shot
 * on directly, and step time by hand. Times and distances follow from 60 frames a second, the
 * WinDelay of 1 s and a camera placed 5 m from its target. Tests of faulty set-ups empty the log
 * first and then expect exactly one error.
 */
#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

#include "game/game_scene.h"
#include "game/level_scripting/enable_prefeb_child.h"
#include "game/level_scripting/level_finisher.h"
#include "scripting_scene.h"

namespace hs::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class LevelEnd : public GameTest {
 protected:
  // A game scene with extras of the test's own, played from `level` after the OK button.
  void play(int level, std::vector<LevelSpec> levels, const std::function<void(Scene&)>& extra) {
    // The level number has to be stored before the scene loads, so that the scene starts on the
    // level asked for.
    settings().setInt("Level", level);
    loadScene(
        [&](Scene& s) {
          // g is filled before extra runs, so a test's own additions can already use the game's
          // objects.
          g = buildGameScene(s, levels);
          extra(s);
        },
        "MainScene");
    stepFrames(1);
    pressOk();
  }
  // Puts `who` into the finish, which may have gone already.
  void enterFinish(SceneObject& who) {
    // Sets the position directly instead of walking there, then gives the trigger two frames to
    // notice, about 0.03 s of the win delay.
    who.transform().setPosition(kFinishAt);
    stepFrames(2);
  }
  static constexpr glm::vec3 kFinishAt{30.f, 0.f, 30.f};

  // Plain pointers set by addFinish, null in tests that do not call it. The finish object is
  // destroyed during play, so a test that asks whether it is still there has to take a Handle
  // beforehand and not look through these.
  SceneObject *finish = nullptr, *player = nullptr, *rival = nullptr;
  LevelFinisher* finisher = nullptr;
  // Meant to be called from the extra callback of play, while the scene is being built, so the
  // finisher has its settings before the level runs.
  void addFinish(Scene& s, bool byCar = false) {
    finish = &triggerBox(s, "Finish", kFinishAt);
    finisher = &finish->addComponent<LevelFinisher>();
    finisher->WinDelay = 1.f;
    finisher->CarFinish = byCar;
    player = &mover(s, "Runner", "Player");
    rival = &mover(s, "Rival", "OtherPlayers");
  }
};

// Steps around the 1 s delay: two frames and 0.9 s make about 0.93 s, when the finish still
// stands, and 0.2 s more make about 1.13 s, when it is gone and the closing shot runs. The success
// panel comes later still, within the next 2.1 s.
TEST_F(LevelEnd, PlayerReachingTheFinishWinsAfterTheDelay) {
  play(0, plainLevels(2), [&](Scene& s) { addFinish(s); });
  Handle<SceneObject> alive = finish;
  enterFinish(*player);
  EXPECT_FALSE(g.gui[0]->activeSelf()) << "the interface goes at once";
  stepSeconds(0.9);
  EXPECT_TRUE(alive);
  EXPECT_FALSE(g.mainCamera->getComponent<WinCamera>()->enabled());
  stepSeconds(0.2);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(g.mainCamera->getComponent<WinCamera>()->enabled()) << "closing shot has begun";
  stepSeconds(2.1);
  EXPECT_TRUE(g.prewin->activeSelf());
  EXPECT_FALSE(g.loose->activeSelf());
}

TEST_F(LevelEnd, RivalReachingTheFinishFirstFailsTheLevelAndLeavesNothingForThePlayer) {
  play(0, plainLevels(2), [&](Scene& s) { addFinish(s); });
  Handle<SceneObject> alive = finish;
  enterFinish(*rival);
  // A rival's arrival has no delay: the finish is gone within two frames, so the player who comes
  // next finds no trigger there.
  EXPECT_FALSE(alive);
  enterFinish(*player);
  stepSeconds(3.0);
  EXPECT_TRUE(g.loose->activeSelf());
  EXPECT_FALSE(g.prewin->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 0.f);
}

TEST_F(LevelEnd, RivalArrivingDuringTheWinDelayDoesNotFailAWonLevel) {
  play(0, plainLevels(2), [&](Scene& s) { addFinish(s); });
  enterFinish(*player);
  // The rival enters about 0.03 s into the 1 s delay, when the finish is still standing. The 3.5 s
  // that follow are enough for either panel to have opened.
  enterFinish(*rival);
  stepSeconds(3.5);
  EXPECT_TRUE(g.prewin->activeSelf());
  EXPECT_FALSE(g.loose->activeSelf());
}

TEST_F(LevelEnd, CarFinishBrakesTheCarAndClosesOnTheCarCamera) {
  play(0, plainLevels(2), [&](Scene& s) { addFinish(s, true); });
  // Switched on first, so that finding the controls off afterwards is the finish's doing.
  g.carControls->setEnabled(true);
  enterFinish(*player);
  EXPECT_EQ(g.car->getComponent<RigidBody>()->drag, 6.f);
  EXPECT_FALSE(g.carControls->enabled());
  EXPECT_TRUE(g.gm->levelManager->car);
  stepSeconds(1.2);
  WinCamera& shot = *g.carCamera->getComponent<WinCamera>();
  EXPECT_TRUE(shot.enabled());
  EXPECT_EQ(shot.Target.get(), g.car);
}

TEST_F(LevelEnd, CarFinishWithoutACarLogsItAndStillWins) {
  // Tells the fixture that the errors logged in this test are intended.
  errorsExpected = true;
  play(0, plainLevels(2), [&](Scene& s) { addFinish(s, true); });
  // Emptied only after play, so the level starts normally and the finisher alone meets the missing
  // car. Draining the log next leaves just its message for the check.
  g.gm->Car = Handle<SceneObject>();
  Log::drain();
  enterFinish(*player);
  EXPECT_THAT(loggedErrors(), ElementsAre(AllOf(HasSubstr("LevelFinisher on 'Finish'"),
                                                HasSubstr("'Car' is empty"))));
  stepSeconds(1.2);
  EXPECT_TRUE(g.gm->levelManager->car);
}

TEST_F(LevelEnd, EnablePrefebChildActivatesOnlyTheCurrentLevelsObjects) {
  std::vector<SceneObject*> objects;
  play(1, plainLevels(2), [&](Scene& s) {
    for (const char* name : {"L0", "L1a", "L1b"}) objects.push_back(&hiddenObject(s, name));
    auto& prefab = s.createObject("Props").addComponent<EnablePrefebChild>();
    // The outer index is the level number and each record lists that level's objects: record 0
    // holds L0, record 1 holds L1a and L1b. With Level set to 1, L0 has to stay hidden.
    prefab.obj = {{{objects[0]}}, {{objects[1], objects[2]}}};
  });
  EXPECT_FALSE(objects[0]->activeSelf());
  EXPECT_TRUE(objects[1]->activeSelf());
  EXPECT_TRUE(objects[2]->activeSelf());
}

TEST_F(LevelEnd, EnablePrefebChildWithoutARecordForTheLevelLogsIt) {
  errorsExpected = true;
  Log::drain();
  // Level 1 needs a record at index 1, which this list does not have. The log is drained before
  // play because the error is raised while the level starts.
  play(1, plainLevels(2),
       [&](Scene& s) { s.createObject("Props").addComponent<EnablePrefebChild>().obj = {{}}; });
  EXPECT_THAT(loggedErrors(),
              ElementsAre(AllOf(HasSubstr("EnablePrefebChild on 'Props'"), HasSubstr("'obj'"))));
}

// The movement switches that a level and a camera both carry. The cases fill them by position, so
// the order back, forwad, rotate, left, right must not change. Comparison and printing let a
// failed check show all five by name.
struct Flags {
  bool back, forwad, rotate, left, right;
  friend bool operator==(const Flags&, const Flags&) = default;
  friend void PrintTo(const Flags& f, std::ostream* os) {
    *os << "back=" << f.back << " forwad=" << f.forwad << " rotate=" << f.rotate
        << " left=" << f.left << " right=" << f.right;
  }
};

struct ShotCase {
  // Also becomes the test's name suffix, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  Flags level;   // the current LevelManager's flags
  Flags camera;  // the WinCamera's own flags from the scene
  // What the camera's flags must be once CameraDirection has combined the two sets above.
  Flags chosen;
  glm::vec3 after;  // the camera, 5 m behind the target, after one second
  friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }
};

// Where the camera ends after turning around a target at the origin, starting 5 m behind it. For
// 20 degrees that is x = -5 sin 20 = -1.71 and z = -5 cos 20 = -4.70.
glm::vec3 orbited(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, -5);
}
// Sideways drift keeps re-aiming at the target, so it follows the 5 m circle: 0.5 m of arc.
const glm::vec3 kRightArc{5.f * std::sin(0.1f), 0.f, -5.f * std::cos(0.1f)};

class ClosingShot : public LevelEnd, public ::testing::WithParamInterface<ShotCase> {};

// First checks the choice of flags alone, then lets the shot run for a second and measures where
// the camera went. The target stays at the origin, so the camera's position is also its offset
// from the target.
TEST_P(ClosingShot, LevelFlagsPickOneMovementAndTheCameraMovesThatWay) {
  const ShotCase& c = GetParam();
  SceneObject* target = nullptr;
  play(0, plainLevels(1), [&](Scene& s) { target = &s.createObject("ShotTarget"); });
  LevelManager& level = *g.gm->levelManager;
  // Assigns all five flags through tuples of references, so nothing the scene builder set can
  // remain.
  std::tie(level.back, level.forwad, level.rotate, level.left, level.right) =
      std::tie(c.level.back, c.level.forwad, c.level.rotate, c.level.left, c.level.right);
  WinCamera& shot = *g.mainCamera->getComponent<WinCamera>();
  std::tie(shot.back, shot.forwad, shot.rotate, shot.left, shot.right) =
      std::tie(c.camera.back, c.camera.forwad, c.camera.rotate, c.camera.left, c.camera.right);

  shot.CameraDirection();
  EXPECT_EQ((Flags{shot.back, shot.forwad, shot.rotate, shot.left, shot.right}), c.chosen);

  // With the orbit camera off, the closing shot is the only one of the two moving this camera.
  g.mainCamera->getComponent<OrbitCamera>()->setEnabled(false);
  g.mainCamera->transform().setPosition({0, 0, -5});
  shot.Target = target;
  shot.setEnabled(true);
  // 60 frames are one second, so the distances in the table are also speeds per second.
  stepFrames(60);
  const glm::vec3 at = g.mainCamera->transform().position();
  EXPECT_NEAR(at.x, c.after.x, 0.01f);
  EXPECT_NEAR(at.y, c.after.y, 0.01f);
  EXPECT_NEAR(at.z, c.after.z, 0.01f);
  const glm::vec3 facing = g.mainCamera->transform().forward();
  const glm::vec3 toTarget = glm::normalize(-at);
  // A dot product of 0.999 allows the view to be off by about 2.5 degrees.
  EXPECT_GT(glm::dot(facing, toTarget), 0.999f) << "keeps looking at the target";
}

constexpr Flags kNone{};
// The cases fix both priority and speed. Forward covers 0.25 m in the second (-5 to -4.75), back
// 0.5 m (-5 to -5.5), and rotate turns 20 degrees. When the level sets a flag, the camera's own
// flags are cleared, as back_clears_scene_flags shows with three of them; when it sets none, they
// are kept as they are, even two at once.
INSTANTIATE_TEST_SUITE_P(
    Movements, ClosingShot,
    ::testing::Values(
        ShotCase{"forwad_beats_rotate",
                 {false, true, true, false, false},
                 kNone,
                 {false, true, false, false, false},
                 {0, 0, -4.75f}},
        ShotCase{"back_clears_scene_flags",
                 {true, false, false, false, false},
                 {false, false, true, true, true},
                 {true, false, false, false, false},
                 {0, 0, -5.5f}},
        ShotCase{"rotate",
                 {false, false, true, false, false},
                 kNone,
                 {false, false, true, false, false},
                 orbited(20.f)},
        ShotCase{"left",
                 {false, false, false, true, false},
                 kNone,
                 {false, false, false, true, false},
                 {-kRightArc.x, 0, kRightArc.z}},
        ShotCase{"right",
                 {false, false, false, false, true},
                 kNone,
                 {false, false, false, false, true},
                 kRightArc},
        // Nothing in the level: the scene's own flags stay, and right goes before left.
        ShotCase{"none_keeps_scene_flags",
                 kNone,
                 {false, false, false, true, true},
                 {false, false, false, true, true},
                 kRightArc}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

// A player may read the success panel for a long time: the forward drift stops short of the
// target instead of passing through it.
TEST_F(LevelEnd, ForwardDriftStopsShortOfTheTarget) {
  SceneObject* target = nullptr;
  play(0, plainLevels(1), [&](Scene& s) { target = &s.createObject("ShotTarget"); });
  g.mainCamera->getComponent<OrbitCamera>()->setEnabled(false);
  g.mainCamera->transform().setPosition({0, 0, -5});
  WinCamera& shot = *g.mainCamera->getComponent<WinCamera>();
  shot.forwad = true;
  shot.Target = target;
  shot.setEnabled(true);
  // 30 seconds at 0.25 m/s would be 7.5 m, enough to pass the target 5 m away and end 2.5 m beyond
  // it. Stopping about 1.5 m short means 3.5 m of travel, done after some 14 seconds, so the
  // camera has long been at rest.
  stepFrames(60 * 30);
  const float left = glm::length(g.mainCamera->transform().position());
  EXPECT_GT(left, 1.4f);
  EXPECT_LT(left, 1.6f);
}

TEST_F(LevelEnd, ClosingShotWithoutTargetLogsOnceAndStaysPut) {
  errorsExpected = true;
  play(0, plainLevels(1), [](Scene&) {});
  g.mainCamera->getComponent<OrbitCamera>()->setEnabled(false);
  g.mainCamera->transform().setPosition({0, 0, -5});
  WinCamera& shot = *g.mainCamera->getComponent<WinCamera>();
  // With a movement chosen, the camera would drift if the missing target did not hold it, so the
  // exact position check at the end means something.
  shot.forwad = true;
  Log::drain();
  shot.setEnabled(true);
  // Half a second of frames, in which an error raised on each update would show up 30 times
  // instead of once.
  stepFrames(30);
  EXPECT_THAT(loggedErrors(),
              ElementsAre(AllOf(HasSubstr("WinCamera on 'MainCamera'"), HasSubstr("'Target'"))));
  EXPECT_EQ(g.mainCamera->transform().position(), glm::vec3(0, 0, -5));
}

}  // namespace
}  // namespace hs::testing
