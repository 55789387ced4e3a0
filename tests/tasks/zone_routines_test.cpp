/*
 * Runs the timed routines that a zone starts on entry and checks their effects at set moments. A
 * typical test sets flags and object handles on a TaskManager through addZone, calls enter with a
 * character or the car, and then uses stepSinceEntry, whose argument is the total time since the
 * entry and not a further wait. Checks shortly before and after a moment pin down when a step
 * happens. Routines that reach the common ending hand over, for example by activating next,
 * completing the level or showing the task button, after which the zone is destroyed; others
 * finish and leave it in place.
 */
#include "actors/nav_mesh_test.h"
#include "platform/navigation/nav_agent.h"
#include "tasks/button_manager.h"
#include "zone_support.h"

namespace hs::testing {
namespace {

using ZoneRoutineTest = ZoneTest;

// After the first fade, at about 1 s, the character is hidden, the target shown and the orbit
// camera off. The zone's collider is off as well, although the zone itself lives on until the
// routine ends.
TEST_F(ZoneRoutineTest, CollectWithInlevelUpCompletesTheLevelAfterTheSecondFade) {
  SceneObject& spot = marker("CamSpot", {1.f, 2.f, 3.f});
  SceneObject& shown = marker("Collected", {});
  shown.setActive(false);
  addZone([&](TaskManager& z) {
    z.task.collecting = true;
    z.task.inlevelUp = true;
    z.camePosition = &spot;
    z.target = &shown;
    z.LayerAnim = "carry";
  });
  enter(mom());
  stepSinceEntry(1.05);
  EXPECT_FALSE(mom().activeSelf());
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_FALSE(g.mainCamera->getComponent<OrbitCamera>()->enabled());
  EXPECT_FALSE(zone->getComponent<BoxCollider>()->enabled());
  // This check and the one 0.1 s later enclose the completion: at 4.85 s the character is back
  // with its carry layer but the level is still open, and at 4.95 s it is complete.
  stepSinceEntry(4.85);
  EXPECT_TRUE(mom().activeSelf());
  EXPECT_TRUE(param(mom(), "carry"));
  EXPECT_EQ(completions(), 0);
  stepSinceEntry(4.95);
  EXPECT_EQ(completions(), 1);
  EXPECT_TRUE(next->activeSelf());
  stepFrames(1);
  EXPECT_TRUE(zoneGone());
}

// Of several routines started together the first to reach the ending hands over; the zone's
// destruction stops the others, so the level-success routine never completes the level.
TEST_F(ZoneRoutineTest, FirstRoutineToFinishHandsOverAndStopsTheOthers) {
  addZone([](TaskManager& z) {
    z.taskonAnim.simpletask = true;  // ends after 1 s
    z.task.LevelUp = true;           // would complete the level after 2 s
    z.Dialogue.canvers = true;       // without dia: ends at once, no ending
    z.contrlson = true;
  });
  // The joystick is switched off first, so finding it on later shows that the ending applied
  // contrlson.
  g.joystick->setActive(false);
  enter(mom());
  stepSinceEntry(1.0);
  stepFrames(1);
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(zoneGone());
  // LevelUp would have completed the level at 2 s. Waiting until 4 s shows that its routine was
  // stopped and not just delayed.
  stepSinceEntry(4.0);
  EXPECT_EQ(completions(), 0);
}

// Two routines that end in the same frame hand over once: the level is completed once.
TEST_F(ZoneRoutineTest, RoutinesEndingInTheSameFrameHandOverOnce) {
  SceneObject& dressed = marker("Dressed", {});
  dressed.setActive(false);
  addZone([&](TaskManager& z) {
    z.taskonAnim.simpletask = true;  // both end 1 s after entry
    z.task.changeDress = true;
    z.target = &dressed;
    // inlevelUp makes the ending complete the level, so the completion count reveals how often the
    // ending ran: a second hand-over would make it 2.
    z.task.inlevelUp = true;
  });
  enter(mom());
  stepSinceEntry(3.0);
  EXPECT_EQ(completions(), 1);
  EXPECT_TRUE(zoneGone());
}

// All four hand-overs are requested together. The joystick staying off shows that contrlson was
// passed over, and the button request would show up as a logged error.
TEST_F(ZoneRoutineTest, InlevelUpWinsOverTheOtherHandOvers) {
  addZone([](TaskManager& z) {
    z.taskonAnim.simpletask = true;
    z.task.inlevelUp = true;
    z.contrlson = true;
    z.task.button = true;  // no task button in this scene: reaching it would log an error
    z.task.chat = true;
  });
  enter(mom());
  stepSinceEntry(1.05);
  EXPECT_EQ(completions(), 1);
  EXPECT_FALSE(g.joystick->activeSelf());
}

// A routine may finish without reaching the ending. The zone then stays, next remains inactive and
// the requested return of the joystick does not happen, so the player's progress depends on
// something else.
TEST_F(ZoneRoutineTest, RoutinesThatEndWithoutTheEndingLeaveTheZoneInPlace) {
  struct Case {
    const char* name;
    std::function<void(TaskManager&)> set;
  };
  const Case cases[] = {
      {"conversation without dia", [](TaskManager& z) { z.Dialogue.canvers = true; }},
      {"button without tanim and onbutton", [](TaskManager& z) { z.ButtonWork.btnRealted = true; }},
  };
  for (const Case& c : cases) {
    addZone([&](TaskManager& z) {
      c.set(z);
      // Asking for the joystick gives the ending a visible effect, so that its absence can be
      // checked.
      z.contrlson = true;
    });
    g.joystick->setActive(false);
    enter(mom());
    stepSinceEntry(3.0);
    EXPECT_FALSE(zoneGone()) << c.name;
    EXPECT_FALSE(next->activeSelf()) << c.name;
    EXPECT_FALSE(g.joystick->activeSelf()) << c.name;
  }
}

TEST_F(ZoneRoutineTest, AnimationTaskSwitchesOnlyTheFirstItemsRecordAndEndsLayerFalse) {
  SceneObject& on = marker("On", {});
  on.setActive(false);
  SceneObject& off = marker("Off", {});
  SceneObject& other = marker("OtherRecord", {});
  other.setActive(false);
  addZone([&](TaskManager& z) {
    z.taskonAnim.simpletask = true;
    // Clears every flag in task, so that just those set below apply. simpletask belongs to
    // taskonAnim and is not touched by this.
    z.task = {};
    z.task.tanim = true;
    z.task.fanim = true;
    z.task.lonanim = true;
    z.task.lofanim = true;
    z.task.enbale = true;
    z.task.disbable = true;
    z.TaskAnim = "wipe";
    z.LayerAnim = "layer";
    // A record holds four lists: switch on, switch off, late switch on, late switch off. The first
    // record starts with an empty handle, which must not keep On from being switched; the second
    // record must have no effect here.
    z.Items = {{{Handle<SceneObject>(), &on}, {&off}, {}, {}}, {{&other}, {}, {}, {}}};
    z.noPoint = true;
  });
  enter(mom());
  EXPECT_TRUE(param(mom(), "wipe"));
  // The lists are applied at 1 s: On is still inactive at 0.95 s and active at 1.0 s. The
  // animation parameter, set during the entry, is cleared by the same moment.
  stepSinceEntry(0.95);
  EXPECT_FALSE(on.activeSelf());
  stepSinceEntry(1.0);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  EXPECT_FALSE(other.activeSelf());
  EXPECT_FALSE(param(mom(), "wipe"));
  EXPECT_FALSE(param(mom(), "layer"));
  stepSinceEntry(2.0);
  stepFrames(1);
  EXPECT_TRUE(zoneGone());
  EXPECT_FALSE(next->activeSelf());  // noPoint
}

TEST_F(ZoneRoutineTest, FadedTaskMovesTheCharacterAndWalkersWhileTheScreenIsBlack) {
  SceneObject& look = marker("Look", {2.f, 0.f, 1.f}, 90.f);
  SceneObject& walker = marker("Walker", {5.f, 0.f, 5.f});
  // The walker starts out walking, with agent and NavMeshTest enabled. All three have to be off
  // after the move, or it could walk away from the place it was just put.
  walker.addComponent<AnimationController>().SetBool("walk", true);
  walker.addComponent<NavAgent>();
  SceneObject& stand = marker("WalkerStand", {-1.f, 0.f, -2.f});
  walker.addComponent<NavMeshTest>().Destination = &stand;
  addZone([&](TaskManager& z) {
    z.taskonAnim.taskonFader = true;
    z.taskonAnim.lookSome = true;
    z.taskonAnim.Op = true;
    z.taskonAnim.lookAt = &look;
    z.WalkModels = {&walker};
    z.WalkPosition = {&stand};
    z.contrlson = true;
  });
  g.joystick->setActive(false);
  enter(mom());
  // The move must not be seen, so it happens when the fade reaches black at 1 s: at 0.95 s the
  // character is still elsewhere, at 1.0 s it stands on the marker.
  stepSinceEntry(0.95);
  EXPECT_NE(mom().transform().position(), look.transform().position());
  stepSinceEntry(1.0);
  EXPECT_EQ(mom().transform().position(), look.transform().position());
  EXPECT_EQ(walker.transform().position(), stand.transform().position());
  EXPECT_FALSE(param(walker, "walk"));
  EXPECT_FALSE(walker.getComponent<NavAgent>()->enabled());
  EXPECT_FALSE(walker.getComponent<NavMeshTest>()->enabled());
  stepSinceEntry(2.05);
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_TRUE(zoneGone());
}

// The character takes x and z from the stand but keeps its own y, so a stand at (4, 7, -3) gives
// (4, height, -3). The other character is put exactly on its marker.
TEST_F(ZoneRoutineTest, StandPositionKeepsTheHeightAndSendsTheOthersWalking) {
  SceneObject& stand = marker("Stand", {4.f, 7.f, -3.f}, 180.f);
  SceneObject& other = marker("Other", {9.f, 0.f, 9.f});
  other.addComponent<AnimationController>();
  other.addComponent<NavAgent>();
  // Disabled beforehand, so that finding it enabled later can be credited to the routine.
  other.addComponent<NavMeshTest>().setEnabled(false);
  SceneObject& otherStand = marker("OtherStand", {1.f, 0.f, 1.f});
  SceneObject& goal = marker("Goal", {6.f, 0.f, 6.f});
  addZone([&](TaskManager& z) {
    z.CL.changePostion = true;
    z.CL.standPosition = &stand;
    z.CL.otherPlayer = true;
    z.CL.otherwalk = true;
    // The entry names, in order, where the other character is placed, the character itself, and
    // the goal it then walks to.
    z.CL.otherItems = {{&otherStand, &other, &goal}};
    z.contrlson = true;
  });
  const float height = mom().transform().position().y;
  enter(mom());
  stepSinceEntry(1.05);
  EXPECT_EQ(mom().transform().position(), glm::vec3(4.f, height, -3.f));
  EXPECT_TRUE(mom().activeSelf());
  EXPECT_EQ(other.transform().position(), otherStand.transform().position());
  EXPECT_EQ(other.getComponent<NavMeshTest>()->Destination.get(), &goal);
  // The goal is already set at 1.05 s but walking has not begun. Component and "walk" parameter
  // are found on by 2.55 s, so there is a pause between placing and walking.
  EXPECT_FALSE(other.getComponent<NavMeshTest>()->enabled());
  stepSinceEntry(2.55);
  EXPECT_TRUE(param(other, "walk"));
  EXPECT_TRUE(other.getComponent<NavMeshTest>()->enabled());
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(ZoneRoutineTest, ChangePlayerHandsTheTagToTheNextCharacter) {
  SceneObject& dad = *g.dad.object;
  // Starts as true so that lofanim has something to clear; a parameter that was false from the
  // start would prove nothing.
  dad.addComponent<AnimationController>().SetBool("layer", true);
  // Fills in the camera if the scene left it unset, and keeps one that is already there.
  if (!dad.getComponent<PlayerManager>()->mainCamera)
    dad.getComponent<PlayerManager>()->mainCamera = g.mainCamera->getComponent<Camera>();
  SceneObject& spot = marker("DadSpot", {2.f, 0.f, 2.f});
  addZone([&](TaskManager& z) {
    z.cp.chanPlayer = true;
    z.cp.ptochange = &dad;
    z.cp.posOfPlayer = &spot;
    z.task.lonanim = true;
    z.task.lofanim = true;  // here only lofanim applies
    z.LayerAnim = "layer";
    z.contrlson = true;
  });
  enter(mom());
  stepSinceEntry(1.05);
  EXPECT_TRUE(dad.activeSelf());
  EXPECT_EQ(dad.tag(), "Player");
  EXPECT_EQ(mom().tag(), "Untagged");
  EXPECT_EQ(dad.transform().position(), spot.transform().position());
  EXPECT_FALSE(param(dad, "layer"));
  // The orbit camera follows the new character, yet the game manager's player stays the old one:
  // the routine moves the tag and the camera but not that reference.
  EXPECT_EQ(g.mainCamera->getComponent<OrbitCamera>()->target.get(), g.dad.target);
  EXPECT_EQ(g.gm->player.get(), &mom());
  stepSinceEntry(1.55);
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(ZoneRoutineTest, CarRoutineParksTheCarAndGivesItBack) {
  g.car->setActive(true);
  g.car->setTag("Player");
  g.car->addComponent<BoxCollider>();
  RigidBody& body = *g.car->getComponent<RigidBody>();
  // Starts as non-kinematic, so that both the change to kinematic while parked and the change back
  // can be observed.
  body.isKinematic = false;
  SceneObject& park = marker("Park", {8.f, 0.f, 8.f});
  SceneObject& camSpot = marker("CarCamSpot", {0.f, 5.f, 0.f});
  SceneObject& gate = marker("Gate", {});
  gate.addComponent<AnimationController>();
  addZone([&](TaskManager& z) {
    z.task.single = true;
    z.newposition = &park;
    z.camePosition = &camSpot;
    z.target = &gate;
  });
  enter(*g.car);
  // By 1.05 s the car is parked: untagged, kinematic and at the park marker, with its follow
  // camera off and placed at the camera marker. By 3.05 s tag, physics and camera are restored.
  stepSinceEntry(1.05);
  EXPECT_EQ(g.car->tag(), "Untagged");
  EXPECT_TRUE(body.isKinematic);
  EXPECT_EQ(g.car->transform().position(), park.transform().position());
  EXPECT_EQ(g.carCamera->transform().position(), camSpot.transform().position());
  EXPECT_FALSE(g.carCamera->getComponent<CarCamera>()->enabled());
  EXPECT_TRUE(param(gate, "open"));
  stepSinceEntry(3.05);
  EXPECT_EQ(g.car->tag(), "Player");
  EXPECT_FALSE(body.isKinematic);
  EXPECT_TRUE(g.carCamera->getComponent<CarCamera>()->enabled());
  EXPECT_TRUE(next->activeSelf());
}

// The target takes the character's place: one is shown and the other hidden by 1.05 s. inlevelUp
// is not set, so the ending activates next as usual.
TEST_F(ZoneRoutineTest, DressChangeShowsTheTargetAndHidesTheCharacter) {
  SceneObject& dressed = marker("Dressed", {});
  dressed.setActive(false);
  addZone([&](TaskManager& z) {
    z.task.changeDress = true;
    z.target = &dressed;
  });
  enter(mom());
  stepSinceEntry(1.05);
  EXPECT_TRUE(dressed.activeSelf());
  EXPECT_FALSE(mom().activeSelf());
  EXPECT_TRUE(next->activeSelf());
}

// Both switches are on but Items has no record. That must give a single error for the two of them,
// must not index into the empty list, and must not stop the routine from handing over.
TEST_F(ZoneRoutineTest, EmptyItemsIsOneErrorNamingLevelAndZoneAndTheZoneStillFinishes) {
  errorsExpected = true;
  addZone([](TaskManager& z) {
    z.taskonAnim.simpletask = true;
    z.task.enbale = true;
    z.task.disbable = true;
  });
  enter(mom());
  stepSinceEntry(2.05);
  EXPECT_TRUE(next->activeSelf());
  // Gathers the log lines into seen before they are counted.
  collect();
  int errors = 0;
  for (const LogLine& line : seen)
    if (line.level == LogLevel::Error) {
      ++errors;
      EXPECT_NE(line.text.find("level 0"), std::string::npos) << line.text;
      EXPECT_NE(line.text.find("Zone"), std::string::npos) << line.text;
      EXPECT_NE(line.text.find("Items"), std::string::npos) << line.text;
    }
  EXPECT_EQ(errors, 1);
}

// This scene's chat box has no conversations: each opening is seen as its logged complaint.
TEST_F(ZoneRoutineTest, ConversationRoutineOpensTheConversationOnceOrTwice) {
  errorsExpected = true;
  const std::string opened = "no conversations for level 0";
  SceneObject& shown = marker("Shown", {});
  shown.setActive(false);
  addZone([&](TaskManager& z) {
    z.Dialogue.canvers = true;
    z.Dialogue.dia = true;
    z.task.tanim = true;
    z.task.enbale = true;
    z.TaskAnim = "talk";
    // The animation lasts 2 s here, which sets the timeline: the lists are applied by 2.05 s, the
    // conversation opens by 3.05 s and opens again by 4.05 s, when the ending also returns the
    // joystick.
    z.animtime = 2;
    z.Items = {{{&shown}, {}, {}, {}}};
    z.contrlson = true;
  });
  g.joystick->setActive(false);
  enter(mom());
  EXPECT_TRUE(param(mom(), "talk"));
  stepSinceEntry(2.05);
  EXPECT_TRUE(shown.activeSelf());
  // Still zero: the lists are applied before the conversation opens, not together with it. logged
  // gives a running total, so it later reads 1 and then 2.
  EXPECT_EQ(logged(opened), 0);
  stepSinceEntry(3.05);
  EXPECT_EQ(logged(opened), 1);
  EXPECT_FALSE(g.joystick->activeSelf());
  stepSinceEntry(4.05);
  EXPECT_EQ(logged(opened), 2);
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_TRUE(next->activeSelf());
}

// Without tanim the routine has nothing to wait for, so everything, including the hand-over,
// happens inside enter. No time is stepped before the checks, and the conversation opens once
// instead of twice.
TEST_F(ZoneRoutineTest, ConversationWithoutWaitsAnimatesTheOtherCharacterAndEndsAtOnce) {
  errorsExpected = true;
  SceneObject& other = marker("Other", {});
  other.addComponent<AnimationController>();
  addZone([&](TaskManager& z) {
    z.Dialogue.canvers = true;
    z.Dialogue.dia = true;
    z.task.otherAnim = true;
    z.otheranimModel = &other;
    z.otherAnim = "wave";
  });
  enter(mom());
  EXPECT_EQ(logged("no conversations for level 0"), 1);
  EXPECT_TRUE(param(other, "wave"));
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(ZoneRoutineTest, ButtonHandOversShowTheTaskButton) {
  struct Case {
    const char* name;
    std::function<void(TaskManager&)> set;
    // Seconds from the entry until the button is visible; 0 means it must be visible as soon as
    // enter returns.
    double shownAt;
  };
  const Case cases[] = {
      {"button routine",
       [](TaskManager& z) {
         z.ButtonWork = {true, true};
       },
       0.0},
      {"button routine after the animation",
       [](TaskManager& z) {
         z.ButtonWork = {true, true};
         // The animation puts its 1 s in front of the button, where the case above shows it at
         // once.
         z.task.tanim = true;
       },
       1.0},
      {"ending of the animation task",
       [](TaskManager& z) {
         z.taskonAnim.simpletask = true;
         z.task.button = true;
       },
       1.0},
  };
  SceneObject& buttons = scene().createObject("Buttons");
  ButtonManager& bm = buttons.addComponent<ButtonManager>();
  SceneObject& taskButton = scene().createObject("TaskButton", &buttons);
  taskButton.addComponent<Image>();
  bm.TaskPerfromer = &taskButton.addComponent<Button>();
  // One level with one record is the least the button hand-over needs for level 0.
  bm.ButtonsOfLevel.resize(1);
  bm.ButtonsOfLevel[0].RequireButton.resize(1);
  // Lets the new button objects go through a frame before the first zone makes use of them.
  stepFrames(1);
  for (const Case& c : cases) {
    // The previous case left the button visible, so it is hidden again to make each case prove its
    // own effect.
    taskButton.setActive(false);
    addZone(c.set);
    enter(mom());
    if (c.shownAt > 0) {
      EXPECT_FALSE(taskButton.activeSelf()) << c.name;
      stepSinceEntry(c.shownAt);
    }
    EXPECT_TRUE(taskButton.activeSelf()) << c.name;
    EXPECT_TRUE(next->activeSelf()) << c.name;
    stepFrames(1);
    EXPECT_TRUE(zoneGone()) << c.name;
  }
}

// Calls the two late switches directly, with no entry and no clock. They read the third and fourth
// list of the first record.
TEST_F(ZoneRoutineTest, LateListsSwitchOnlyTheFirstRecordAndSkipEmptyEntries) {
  SceneObject& late = marker("Late", {});
  late.setActive(false);
  SceneObject& gone = marker("Gone", {});
  SceneObject& second = marker("Second", {});
  TaskManager& z = addZone([&](TaskManager& t) {
    // One empty handle comes before a real object and one after it, so a loop that stopped at an
    // empty entry would leave Late inactive. Second sits in the fourth list of the second record
    // and must stay active.
    t.Items = {{{}, {}, {Handle<SceneObject>(), &late}, {&gone, Handle<SceneObject>()}},
               {{}, {}, {}, {&second}}};
  });
  z.lateEnable();
  z.lateDisable();
  EXPECT_TRUE(late.activeSelf());
  EXPECT_FALSE(gone.activeSelf());
  EXPECT_TRUE(second.activeSelf());
}

// down changes what posOfPlayer means: it places the character who entered, while downp places the
// other one. With down unset, posOfPlayer is where the new character appears.
TEST_F(ZoneRoutineTest, ChangePlayerDownPlacesBothAndSkipsTheHandOfControl) {
  SceneObject& dad = *g.dad.object;
  SceneObject& momSpot = marker("MomSpot", {1.f, 0.f, 1.f});
  SceneObject& dadSpot = marker("DadSpot", {3.f, 0.f, 3.f});
  addZone([&](TaskManager& z) {
    z.cp.down = true;
    // Set together with down to show that down takes precedence: the tag stays with the first
    // character and the other remains inactive, although both were moved.
    z.cp.chanPlayer = true;
    z.cp.ptochange = &dad;
    z.cp.posOfPlayer = &momSpot;
    z.cp.downp = &dadSpot;
  });
  enter(mom());
  stepSinceEntry(1.05);
  EXPECT_EQ(mom().transform().position(), momSpot.transform().position());
  EXPECT_EQ(dad.transform().position(), dadSpot.transform().position());
  EXPECT_EQ(mom().tag(), "Player");
  EXPECT_FALSE(dad.activeSelf());
  stepSinceEntry(1.55);
  EXPECT_TRUE(next->activeSelf());
}

}  // namespace
}  // namespace hs::testing
