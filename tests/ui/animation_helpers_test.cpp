// The small animation helpers: a spinning object, a character's scripted animation sequence,
// and the step-height trigger at stairs.

#include <gmock/gmock.h>

#include "platform/animation/animation_controller.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "support/engine_fixture.h"
#include "ui/animation_play.h"
#include "ui/rotate.h"
#include "ui/shiftup.h"

namespace hs::testing {
namespace {

// Drives the three components through simulated frames and reads back transforms, animator flags
// and the controller's step height. A scene is built inside the loadScene callback, and time then
// moves only when a test steps it, so each expectation holds at a known moment. buildSequence
// wires a character to a pose for both the sequence tests and the stair trigger tests. The trigger
// tests work by teleporting a tagged player into and out of a box and letting frames pass for
// physics to notice.
class AnimationHelpersTest : public EngineTest {};

TEST_F(AnimationHelpersTest, RotateTurnsAboutItsOwnAxesInScaledTime) {
  SceneObject *tilted = nullptr, *still = nullptr;
  loadScene([&](Scene& s) {
    tilted = &s.createObject("Sails");
    tilted->transform().setEulerAngles({0.f, 90.f, 0.f});
    tilted->addComponent<Rotate>().z = 70.f;  // 100 degrees a second
    still = &s.createObject("Still");
    still->addComponent<Rotate>();
  });
  // At 100 degrees a second, 0.3 s gives a turn of 30 degrees, so up should have y = cos 30 =
  // 0.866 and a z of size sin 30 = 0.5.
  stepSeconds(0.3);
  // About its own z, which the 90 degree yaw has turned to face world x.
  const glm::vec3 up = tilted->transform().up();
  EXPECT_NEAR(up.y, std::cos(glm::radians(30.f)), 1e-3f);
  EXPECT_NEAR(std::abs(up.z), std::sin(glm::radians(30.f)), 1e-3f);
  EXPECT_NEAR(up.x, 0.f, 1e-3f);
  // The comparison is exact: a Rotate with its speeds left alone must not disturb the rotation
  // even by rounding.
  EXPECT_EQ(still->transform().localRotation(), glm::quat(1, 0, 0, 0));

  engine.time().setTimeScale(0.f);
  const glm::quat paused = tilted->transform().localRotation();
  stepSeconds(0.5);
  EXPECT_EQ(tilted->transform().localRotation(), paused);
}

struct Sequence {
  SceneObject* character;
  SceneObject* pose;
  AnimationController* animator;
  AnimationPlay* play;
};

// The character stays at the origin, 5 m from the pose and facing another way, so a move to the
// pose cannot be missed. The turn argument becomes rotatate, which decides whether the sequence
// goes on to its second animation.
Sequence buildSequence(Scene& s, bool turn) {
  Sequence q;
  q.pose = &s.createObject("Pose");
  q.pose->transform().setPosition({3.f, 0.f, 4.f});
  q.pose->transform().setEulerAngles({0.f, 180.f, 0.f});
  q.character = &s.createObject("Dancer");
  q.animator = &q.character->addComponent<AnimationController>();
  q.play = &q.character->addComponent<AnimationPlay>();
  q.play->anim = "wave";
  q.play->newanim = "dance";
  q.play->rotatate = turn;
  q.play->rotation = q.pose;
  return q;
}

TEST_F(AnimationHelpersTest, AnimationPlayWavesThenTurnsToThePoseAndDances) {
  Sequence q;
  loadScene([&](Scene& s) { q = buildSequence(s, true); });
  stepFrames(1);
  EXPECT_TRUE(q.animator->GetBool("wave"));
  // The end of the wave is triggered by hand here. Counted from this call, the wave is off by 1.05
  // s, the character stands at the pose with no dance yet at 4.05 s, dances at 7.05 s and has
  // stopped by 11.05 s.
  q.play->animfalse();
  stepSeconds(1.05);
  EXPECT_FALSE(q.animator->GetBool("wave"));
  stepSeconds(3.0);
  EXPECT_NEAR(glm::distance(q.character->transform().position(), glm::vec3(3.f, 0.f, 4.f)), 0.f,
              1e-4f);
  EXPECT_FALSE(q.animator->GetBool("dance"));
  stepSeconds(3.0);
  EXPECT_TRUE(q.animator->GetBool("dance"));
  stepSeconds(4.0);
  EXPECT_FALSE(q.animator->GetBool("dance"));
}

TEST_F(AnimationHelpersTest, AnimationPlayWithoutTurnStopsAfterItsFirstAnimation) {
  Sequence q;
  loadScene([&](Scene& s) { q = buildSequence(s, false); });
  stepFrames(1);
  q.play->animfalse();
  // Longer than the 11.05 s in which the full sequence finishes, so a late second animation would
  // show. The missing "dance" parameter proves that the flag was never set, not merely that it is
  // off again.
  stepSeconds(12.0);
  EXPECT_FALSE(q.animator->GetBool("wave"));
  EXPECT_FALSE(q.animator->hasParameter("dance"));
  EXPECT_EQ(q.character->transform().position(), glm::vec3(0.f));
}

class ShiftupTest : public EngineTest {
 protected:
  // The player stands 10 m from the trigger at the foot of the steps.
  void build(const std::function<void(shiftup&)>& configure) {
    loadScene([&](Scene& s) {
      zone = &s.createObject("StairFoot");
      zone->transform().setPosition({0.f, 1.f, 0.f});
      auto& box = zone->addComponent<BoxCollider>();
      box.size = glm::vec3(2.f);
      box.isTrigger = true;
      shift = &zone->addComponent<shiftup>();
      risen = &s.createObject("Risen");
      risen->setActive(false);
      flat = &s.createObject("Flat");
      player = &s.createObject("Mom");
      player->setTag("Player");
      player->transform().setPosition({10.f, 0.f, 0.f});
      controller = &player->addComponent<CharacterController>();
      dancer = buildSequence(s, false);
      shift->enable = risen;
      shift->disable = flat;
      shift->humanmodel = dancer.character;
      // This runs after the default wiring, so a test can override any of it before the first
      // frame is stepped.
      configure(*shift);
    });
    stepFrames(1);
  }
  void enter() {
    // The box is 2 m wide around (0, 1, 0), so the origin lies inside it and x = 10 well outside.
    player->transform().setPosition({0.f, 0.f, 0.f});
    stepFrames(2);
  }
  void leave() {
    player->transform().setPosition({10.f, 0.f, 0.f});
    stepFrames(2);
  }

  // These have no value until build runs, so a test calls build before enter, leave or any use of
  // them.
  SceneObject *zone, *risen, *flat, *player;
  shiftup* shift;
  CharacterController* controller;
  Sequence dancer;
};

struct StepCase {
  bool stage, up, down;
  float stepOffset;
};

class ShiftupStepTest : public ShiftupTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ShiftupStepTest, EnteringSetsTheStepHeightLastFlagWinning) {
  const StepCase& c = GetParam();
  build([&](shiftup& z) {
    z.stage = c.stage;
    z.up = c.up;
    z.down = c.down;
  });
  enter();
  EXPECT_FLOAT_EQ(controller->stepOffset, c.stepOffset);
}

// The stage flag gives 1, up gives 0.9 and down gives 0.5, while no flag leaves 0.3. Where flags
// compete, up or down overrides stage, and up overrides down, as the last case shows.
INSTANTIATE_TEST_SUITE_P(Flags, ShiftupStepTest,
                         ::testing::Values(StepCase{false, false, false, 0.3f},
                                           StepCase{true, false, false, 1.f},
                                           StepCase{true, true, false, 0.9f},
                                           StepCase{true, false, true, 0.5f},
                                           StepCase{false, true, true, 0.9f}));

TEST_F(ShiftupTest, SwitchesItsObjectsAtEveryEntryOfThePlayerOnly) {
  build([](shiftup& z) {
    z.enablei = true;
    z.disablei = true;
  });
  // The visitor is created at the origin, already inside the box, so only its tag can keep the
  // trigger from answering.
  SceneObject& visitor = scene().createObject("Aunt");
  visitor.setTag("OtherPlayers");
  visitor.addComponent<CharacterController>();
  stepFrames(2);
  EXPECT_FALSE(risen->activeSelf());

  enter();
  EXPECT_TRUE(risen->activeSelf());
  EXPECT_FALSE(flat->activeSelf());
  leave();
  // Switched off by hand so that the second entry has something to do; otherwise the first entry's
  // effect would pass for it.
  risen->setActive(false);
  enter();
  EXPECT_TRUE(risen->activeSelf());
  EXPECT_FALSE(zone->destroyRequested());
}

TEST_F(ShiftupTest, OtherAnimationStartsTheCharactersSequenceAndTheTriggerGoes) {
  build([](shiftup& z) { z.othAnim = true; });
  EXPECT_TRUE(dancer.animator->GetBool("wave"));
  // The trigger goes with the entry: look at it only through a handle from here.
  const Handle<SceneObject> trigger(zone);
  enter();
  // Two frames may have freed the object already or only marked it, and either counts as gone. The
  // empty handle is tested first so that a freed object is not read.
  EXPECT_TRUE(!trigger || trigger->destroyRequested());
  stepSeconds(1.1);
  EXPECT_FALSE(dancer.animator->GetBool("wave"));
}

}  // namespace
}  // namespace hs::testing
