/*
 * Checks what a task zone does at the moment something enters it: which colliders count, and which
 * changes to the character, camera and nearby objects are made at once and not by a timed routine.
 * A test configures a TaskManager in the callback given to addZone, calls enter, and steps the
 * clock where later effects matter. Start states are set opposite to the expected result, so that
 * a check cannot pass by default. The last test covers entries that hand over to a mini-game and
 * end the zone immediately.
 */
#include "../minigames/activity_scene.h"
#include "minigames/letsdo_exercise.h"
#include "zone_support.h"

namespace hs::testing {
namespace {

using ZoneEntryTest = ZoneTest;

// The same zone is entered twice, with the tag as the difference. The first wait of 2 s is twice
// what simpletask needs, so a wrongly started routine would have finished by then.
TEST_F(ZoneEntryTest, OnlyAColliderTaggedPlayerAtEntryTriggersTheZone) {
  addZone([](TaskManager& z) {
    z.taskonAnim.simpletask = true;
    z.contrlson = true;
  });
  mom().setTag("OtherPlayers");
  enter(mom());
  stepSinceEntry(2.0);
  EXPECT_FALSE(zoneGone());
  EXPECT_FALSE(next->activeSelf());

  mom().setTag("Player");
  enter(mom());
  stepSinceEntry(1.0);
  // One more frame is run so that the zone's destruction has taken effect before zoneGone() is
  // checked.
  stepFrames(1);
  EXPECT_TRUE(zoneGone());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
}

// Walks the character into the box instead of calling enter. The zone's centre is 2 units ahead
// and the box is 2 deep, so with an unscaled zone its near face is 1 unit away, well within the 30
// steps of 0.1.
TEST_F(ZoneEntryTest, ThePhysicalEntryOfTheControlledCharacterStartsTheZone) {
  TaskManager& z = addZone([](TaskManager& t) { t.task.LevelUp = true; });
  zone->transform().setPosition(mom().transform().position() + glm::vec3(0.f, 1.f, 2.f));
  zone->getComponent<BoxCollider>()->size = {2.f, 2.f, 2.f};
  CharacterController& body = *mom().getComponent<CharacterController>();
  for (int i = 0; i < 30 && !z.player; ++i) {
    body.Move({0.f, 0.f, 0.1f});
    stepFrames(1);
  }
  ASSERT_EQ(z.player.get(), &mom());
  // The entry came from physics and not from enter, so the start time that stepSinceEntry counts
  // from has to be set by hand. LevelUp completes the level 2 s after it, hence 2.1.
  entered = engine.time().time();
  stepSinceEntry(2.1);
  EXPECT_EQ(completions(), 1);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(ZoneEntryTest, TheControlledCharacterIsTurnedAndLosesTheJoystickButTheCarDoesNot) {
  addZone();
  zone->transform().setEulerAngles({0.f, 90.f, 0.f});
  g.car->setActive(true);
  g.car->setTag("Player");
  g.car->addComponent<BoxCollider>();
  g.joystick->setActive(true);
  const glm::quat carTurn = g.car->transform().rotation();
  enter(*g.car);
  EXPECT_TRUE(g.joystick->activeSelf());
  // A dot product of 1 between unit quaternions means the car has kept its rotation, although the
  // zone is turned by 90 degrees.
  EXPECT_NEAR(glm::dot(g.car->transform().rotation(), carTurn), 1.f, 1e-4f);

  enter(mom());
  EXPECT_FALSE(g.joystick->activeSelf());
  // The absolute value is needed because q and -q describe the same rotation, so a dot product of
  // -1 is a match too.
  EXPECT_NEAR(std::abs(glm::dot(mom().transform().rotation(), zone->transform().rotation())), 1.f,
              1e-4f);
}

TEST_F(ZoneEntryTest, ChangeCameRetagsTheCharacterOnlyWithOp) {
  struct Case {
    bool changeCame, OP;
    const char* tag;
  };
  // Each flag is also tried alone: changeCame without OP moves the camera but leaves the tag, and
  // OP without changeCame changes neither.
  for (const Case c : {Case{true, true, "OtherPlayers"}, Case{true, false, "Player"},
                       Case{false, true, "Player"}}) {
    SceneObject& spot = marker("CamSpot", {3.f, 4.f, 5.f});
    addZone([&](TaskManager& z) {
      z.task.changeCame = c.changeCame;
      z.task.OP = c.OP;
      z.camePosition = &spot;
    });
    // The first round leaves the tag at "OtherPlayers" and the orbit camera switched off. Without
    // this reset the next zone would ignore the entry.
    mom().setTag("Player");
    g.mainCamera->getComponent<OrbitCamera>()->setEnabled(true);
    enter(mom());
    EXPECT_EQ(mom().tag(), c.tag);
    EXPECT_EQ(g.mainCamera->getComponent<OrbitCamera>()->enabled(), !c.changeCame);
    if (c.changeCame) {
      EXPECT_EQ(g.mainCamera->transform().position(), glm::vec3(3.f, 4.f, 5.f));
    }
  }
}

TEST_F(ZoneEntryTest, EntryDestroysPickUpsAndStopsAndTurnsWalkModels) {
  SceneObject& pick = marker("Pick", {});
  SceneObject& walker = marker("Walker", {});
  walker.addComponent<AnimationController>().SetBool("wave", true);
  SceneObject& look = marker("Look", {}, 45.f);
  addZone([&](TaskManager& z) {
    // The empty handle stands for an unset slot in the list; the entry has to pass over it.
    z.picUps = {&pick, Handle<SceneObject>()};
    z.WalkModels = {&walker};
    z.otherAnim = "wave";
    z.task.otherAnimf = true;
    z.task.otherlook = true;
    z.taskonAnim.lookAt = &look;
  });
  // The handle turns false once its object is destroyed, whereas the reference pick would dangle,
  // so the check after the next frame goes through the handle.
  Handle<SceneObject> picked = &pick;
  enter(mom());
  EXPECT_FALSE(param(walker, "wave"));
  EXPECT_NEAR(std::abs(glm::dot(walker.transform().rotation(), look.transform().rotation())), 1.f,
              1e-4f);
  stepFrames(1);
  EXPECT_FALSE(picked);
}

// The mini-game hand-overs end the zone in the frame of the entry, so routines started by the same
// entry take their first step and no more.
TEST_F(ZoneEntryTest, ExerciseAndDanceHandOversDestroyTheZoneDuringTheEntry) {
  for (const bool dance : {false, true}) {
    LetsdoExercise& exercise = addExercisePanel(scene(), {"sway"});
    SceneObject& game = exercise.object();
    SceneObject& shown = marker("Shown", {});
    shown.setActive(false);
    addZone([&](TaskManager& z) {
      z.task.exer = !dance;
      z.task.dance = dance;
      z.target = &game;
      z.task.tanim = true;
      z.task.enbale = true;
      z.TaskAnim = "stretch";
      // simpletask would end after 1 s and switch Shown on, give back the joystick and activate
      // next. It is set here to prove that the hand-over cuts it off.
      z.taskonAnim.simpletask = true;
      z.contrlson = true;
      z.Items = {{{&shown}, {}, {}, {}}};
    });
    SceneObject* next = this->next;
    enter(mom());
    EXPECT_TRUE(game.activeSelf());
    EXPECT_TRUE(exercise.Button->activeSelf()) << "the activity has begun";
    EXPECT_EQ(exercise.dan, dance);
    if (!dance) {
      EXPECT_EQ(exercise.nxtp.get(), next);
    }
    EXPECT_TRUE(param(mom(), "stretch"));  // the routine's first step
    // Three seconds are well past the end of simpletask, so Shown and next still being inactive
    // means the routine was stopped and not merely late.
    stepSeconds(3.0);
    EXPECT_TRUE(zoneGone());
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_FALSE(next->activeSelf());
  }
}

}  // namespace
}  // namespace hs::testing
