// Seats and sliding chairs: who may sit where, the order of the sit-down and what it leaves.

#include <gtest/gtest.h>

#include "actors/nav_mesh_test.h"
#include "platform/navigation/nav_agent.h"
#include "tasks/chair_back.h"
#include "tasks/sit_with_chair.h"
#include "zone_support.h"

namespace hs::testing {
namespace {

// Seats characters by calling the seat's trigger handler and stepping the engine, and checks the
// order in which chair, pose and animation follow. addSeat() sets the seat that sitDown() uses,
// and sitDown() restarts the clock for stepSinceEntry. A chair is optional: with one, the sitter
// waits for it to slide, without one she is placed on the next frame. ChairBack is also tested by
// itself, started by enabling it.
class SeatTest : public ZoneTest {
 protected:
  // playerSit decides whom the seat is for: true for the player, false for another character, who
  // can be narrowed down further with SitterName.
  SitWithChair& addSeat(bool playerSit) {
    seatObject = &scene().createObject("Seat", g.zones[0]);
    seatObject->addComponent<BoxCollider>().isTrigger = true;
    SitWithChair& seat = seatObject->addComponent<SitWithChair>();
    seat.PlayerSit = playerSit;
    seat.anim = "sit";
    seat.SittingPosition = &marker("SeatPose", {2.f, 0.45f, 3.f}, 90.f);
    // A seat used by the player disappears, so the tests ask this handle and not the raw pointer
    // whether it is still there.
    seatHandle = seatObject;
    return seat;
  }
  SceneObject& addChair(glm::vec3 at, float yaw) {
    SceneObject& chair = marker("Chair", at, yaw);
    ChairBack& slide = chair.addComponent<ChairBack>();
    slide.back = true;
    // Despite its name this acts as the length of the slide in seconds. The chair moves at 1 m/s,
    // so 0.5 takes it half a metre.
    slide.speed = 0.5f;
    // Enabling the component is what starts the slide, so it must stay off until the seat, or a
    // test, switches it on.
    slide.setEnabled(false);
    return chair;
  }
  // Her agent and walk are left on with a goal elsewhere, so a seat that failed to stop them would
  // let her wander off.
  SceneObject& addSitter(const std::string& name) {
    SceneObject& sitter = scene().createObject(name);
    sitter.setTag("OtherPlayers");
    sitter.addComponent<AnimationController>();
    sitter.addComponent<NavAgent>();
    sitter.addComponent<NavMeshTest>().Destination = &marker("Away", {5.f, 0.f, 5.f});
    sitter.addComponent<CapsuleCollider>();
    return sitter;
  }
  void sitDown(SceneObject& who) {
    seatObject->getComponent<SitWithChair>()->OnTriggerEnter(*who.getComponent<Collider>());
    entered = engine.time().time();
  }
  // Rounds to whole centimetres, so poses can be compared with == and printed readably: 2.004
  // becomes 2.00 and matches, while 2.006 becomes 2.01 and does not.
  static glm::vec3 near(glm::vec3 v) { return glm::round(v * 100.f) / 100.f; }

  SceneObject* seatObject = nullptr;
  Handle<SceneObject> seatHandle;
};

// The sequence is: controls off and chair moving at once, placed on the seat at about 1 s, sit
// animation and level completion about half a second after that.
TEST_F(SeatTest, ThePlayerSitsAfterTheChairSlidesAndTheLevelCompletesOnce) {
  SitWithChair& seat = addSeat(true);
  SceneObject& chair = addChair({2.f, 0.f, 3.f}, 0.f);
  seat.Chair = &chair;
  seat.levelFinish = true;
  SceneObject& shown = hidden(scene(), "Popcorn");
  SceneObject& gone = scene().createObject("Remote");
  seat.Enables = {&shown};
  seat.Disables = {&gone};
  // She arrives walking with her move script on, so the seat has something to stop.
  mom().getComponent<AnimationController>()->SetBool("walk", true);
  mom().getComponent<PlayerMove>()->setEnabled(true);

  sitDown(mom());
  sitDown(mom());  // walking in twice must not seat her twice
  EXPECT_EQ(seat.temp.get(), &mom());
  EXPECT_FALSE(param(mom(), "walk"));
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_TRUE(chair.getComponent<ChairBack>()->enabled());

  stepSinceEntry(0.9);
  EXPECT_NE(near(mom().transform().position()), near({2.f, 0.45f, 3.f})) << "seated too soon";
  stepSinceEntry(1.05);
  EXPECT_EQ(near(mom().transform().position()), near({2.f, 0.45f, 3.f}));
  EXPECT_FALSE(mom().getComponent<PlayerMove>()->enabled());
  EXPECT_FALSE(mom().getComponent<PlayerAnimationC>()->enabled());
  EXPECT_FALSE(mom().getComponent<WalkInput>()->enabled());
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_FALSE(gone.activeSelf());
  // She is already placed but not yet in the sit state: the animation comes as a separate, later
  // step.
  EXPECT_NE(mom().getComponent<AnimationController>()->state, "sit");

  stepSinceEntry(1.6);
  EXPECT_EQ(mom().getComponent<AnimationController>()->state, "sit");
  // Exactly one completion although she entered twice, so the second entry started no sequence of
  // its own.
  EXPECT_EQ(completions(), 1);
  EXPECT_FALSE(seatHandle) << "a player's seat is used once";
  // The chair slid back half a metre along its own back and stopped there.
  EXPECT_TRUE(chair.getComponent<ChairBack>()->stop);
  // From z = 3 with no turn, back is towards -z: 3 - 0.5 = 2.5. The tolerance allows for a few
  // frames more or less.
  EXPECT_NEAR(chair.transform().position().z, 2.5f, 0.05f);
}

TEST_F(SeatTest, AnotherCharactersSeatTakesOnlyItsSitterAtOnceAndStays) {
  SitWithChair& seat = addSeat(false);
  seat.SitterName = "Patient";
  SceneObject& stranger = addSitter("Visitor");
  SceneObject& patient = addSitter("Patient");

  // Both are refused, for different reasons: the player because PlayerSit is false, the visitor
  // because her name is not SitterName. Neither may occupy temp, or the patient would find the
  // seat taken.
  sitDown(mom());
  sitDown(stranger);
  EXPECT_FALSE(seat.temp);
  stepSinceEntry(0.1);
  EXPECT_NE(near(stranger.transform().position()), near({2.f, 0.45f, 3.f}));

  sitDown(patient);
  EXPECT_EQ(seat.temp.get(), &patient);
  EXPECT_TRUE(g.joystick->activeSelf()) << "the player keeps the stick";
  stepFrames(1);  // no chair: no wait
  EXPECT_EQ(near(patient.transform().position()), near({2.f, 0.45f, 3.f}));
  EXPECT_FALSE(patient.getComponent<NavAgent>()->enabled());
  EXPECT_FALSE(patient.getComponent<NavMeshTest>()->enabled());
  // With no chair to wait for, the animation still keeps its half second after she is placed.
  stepSinceEntry(0.55);
  EXPECT_EQ(patient.getComponent<AnimationController>()->state, "sit");
  EXPECT_TRUE(seatHandle);
  EXPECT_EQ(completions(), 0);
}

// Several direction flags may be set together; the first in the order forward, back, right, left
// counts.
TEST_F(SeatTest, AChairSlidesOnceAlongTheFirstDirectionSetForItsTime) {
  struct Case {
    bool forward, back, right, left;
    glm::vec3 moved;  // for a chair turned 90° about y, 0.5 s at 1 m/s
  };
  // Turned 90° about y, the chair's own forward points along world +x and its right along -z. Half
  // a metre forward is therefore {0.5, 0, 0}, and half a metre right is {0, 0, -0.5}.
  const Case cases[] = {
      {true, true, false, false, {0.5f, 0.f, 0.f}},   // forward wins over back
      {false, true, true, false, {-0.5f, 0.f, 0.f}},  // back wins over right
      {false, false, true, true, {0.f, 0.f, -0.5f}},  // right wins over left
      {false, false, false, true, {0.f, 0.f, 0.5f}},
      {false, false, false, false, {0.f, 0.f, 0.f}},  // none: it stays, and still stops
  };
  for (const Case& c : cases) {
    // A new chair for each row, since a chair that has stopped does not slide again.
    SceneObject& chair = addChair({0.f, 0.f, 0.f}, 90.f);
    ChairBack& slide = *chair.getComponent<ChairBack>();
    slide.forward = c.forward;
    slide.back = c.back;
    slide.right = c.right;
    slide.left = c.left;
    slide.setEnabled(true);
    // Longer than the 0.5 s slide, so a chair that failed to stop would be about 0.25 m too far.
    stepSeconds(0.75);
    EXPECT_TRUE(slide.stop);
    EXPECT_NEAR(glm::distance(chair.transform().position(), c.moved), 0.f, 0.04f)
        << c.forward << c.back << c.right << c.left;
    // Enabled again, it does not slide a second time.
    slide.setEnabled(false);
    slide.setEnabled(true);
    const glm::vec3 stood = chair.transform().position();
    stepSeconds(0.5);
    // Exact equality on purpose: a stopped chair must not move at all, not even by a rounding
    // error.
    EXPECT_EQ(chair.transform().position(), stood);
  }
}

}  // namespace
}  // namespace hs::testing
