// The task button: showing and tapping it, the finish step and the advance, the walk-off of
// other characters, and the timed routines a tap starts.

#include <gmock/gmock.h>

#include <functional>

#include "actors/nav_mesh_test.h"
#include "game/game_scene.h"
#include "minigames/lets_do_make_up.h"
#include "platform/animation/animation_controller.h"
#include "platform/navigation/nav_agent.h"
#include "story/t_text.h"
#include "tasks/button_manager.h"

namespace hs::testing {
namespace {

// The parts of a make-up game its opening touches: the typed instruction and the option panel.
LetsDoMakeUp& addMakeUp(Scene& scene, SceneObject& on) {
  LetsDoMakeUp& makeUp = on.addComponent<LetsDoMakeUp>();
  SceneObject& text = scene.createObject("Instruction", &on);
  makeUp.txt = &text.addComponent<Text>();
  // Both components refer to the same Text, the one on the Instruction object.
  text.addComponent<T_Text>().MyText = makeUp.txt;
  SceneObject& panel = scene.createObject("MakeUpPanel", &on);
  // The panel starts inactive so that a test can see the opening switch it on.
  panel.setActive(false);
  panel.addComponent<AnimationController>();
  makeUp.makeupPanel = &panel;
  return makeUp;
}

using Record = ButtonManager::Record;

// Tests call start first, then edit records through bm and drive them with taskButton or direct
// calls on bm. The pointers below are filled while the scene is built and are null until then; the
// scene owns the objects they point to.
class ButtonTest : public GameTest {
 protected:
  // Level 0 of two plain levels, with the task button and `records` as level 0's steps.
  void start(std::vector<Record> records, bool withLevel = true) {
    // Set before the scene loads, so that anything reading the level during start-up already finds
    // 0.
    settings().setInt("Level", 0);
    loadScene(
        [&](Scene& s) {
          g = buildGameScene(s, plainLevels(2));
          g.mom.object->addComponent<AnimationController>();
          g.dad.object->addComponent<AnimationController>();
          g.dad.object->getComponent<PlayerManager>()->mainCamera =
              g.mainCamera->getComponent<Camera>();
          // Two entries give the parlour test a known starting value: it expects entry 0 to go
          // from 0 to 2.
          g.mom.object->getComponent<PlayerManager>()->texture_Num = {0, 0};
          button = &hidden(s, "TaskButton", g.mainCanvas);
          taskButton = &button->addComponent<Button>();
          icon = &button->addComponent<Image>();
          SceneObject& holder = s.createObject("Buttons");
          bm = &holder.addComponent<ButtonManager>();
          bm->TaskPerfromer = taskButton;
          // Without this entry ButtonsOfLevel stays empty, which is the missing-level case of
          // BadTablesAreOneClearErrorEach.
          if (withLevel) bm->ButtonsOfLevel.push_back({std::move(records)});
          // The marks start hidden, so an enabled one shows by its active flag. A test that wants
          // to see one disabled must switch it on first.
          for (int i = 0; i < 4; ++i) marks.push_back(&hidden(s, "Mark" + std::to_string(i)));
          for (int i = 0; i < 3; ++i) {
            SceneObject& kid = s.createObject("Kid" + std::to_string(i));
            kid.addComponent<AnimationController>();
            // Controller, agent and walker all start disabled, so a test can tell which of them
            // the walk-off or hand-over turned on.
            kid.addComponent<CharacterController>().setEnabled(false);
            NavAgent& agent = kid.addComponent<NavAgent>();
            agent.setEnabled(false);
            NavMeshTest& walk = kid.addComponent<NavMeshTest>();
            walk.agent = &agent;
            walk.animator = kid.getComponent<AnimationController>();
            walk.setEnabled(false);
            kids.push_back(&kid);
          }
        },
        "MainScene");
    stepFrames(1);
  }

  // A marker at a distinct pose.
  SceneObject& pose(float x, float yaw) {
    // The name is made from x alone, so give each pose in a test its own x to keep the names
    // distinct.
    SceneObject& marker = scene().createObject("Pose" + std::to_string(x));
    marker.transform().setPosition({x, 0.f, 3.f});
    marker.transform().setEulerAngles({0.f, yaw, 0.f});
    return marker;
  }
  SceneObject& player() { return *g.gm->player; }
  AnimationController& animatorOf(SceneObject& o) { return *o.getComponent<AnimationController>(); }
  template <class T>
  bool enabledOn(SceneObject& o) {
    // The object must already carry a T, since the result is used without a null check.
    return o.getComponent<T>()->enabled();
  }
  // ASSERT_TRUE returns from this helper only, so after a refused click the test records the
  // failure and still runs on.
  void tap() { ASSERT_TRUE(taskButton->click()); }

  ButtonManager* bm = nullptr;
  SceneObject* button = nullptr;
  Button* taskButton = nullptr;
  Image* icon = nullptr;
  std::vector<SceneObject*> marks, kids;
};

Record withLists(std::vector<SceneObject*> enables, std::vector<SceneObject*> disables = {}) {
  Record r;
  // Both flags are set even if one list is empty. The single Items entry goes with them, because
  // task.enable with no Items is reported as an error.
  r.task.enable = r.task.disable = true;
  r.Items.resize(1);
  for (SceneObject* o : enables) r.Items[0].enabeles.push_back(o);
  for (SceneObject* o : disables) r.Items[0].disables.push_back(o);
  return r;
}

TEST_F(ButtonTest, ShowAndTapHideTheButtonAndTheInterface) {
  Record first, second;
  // The icon names differ so that the check below proves the button shows record 0 and not record
  // 1.
  first.Icon = {"cup"};
  first.headphone = true;
  second.Icon = {"bed"};
  start({first, second});
  bm->OnButton();
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(icon->sprite.name, "cup");
  EXPECT_FALSE(g.map->activeSelf());
  EXPECT_FALSE(g.gui[0]->activeSelf());

  // No routine flag and `headphone`: the button goes, the interface stays hidden, the level waits.
  tap();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(g.gui[0]->activeSelf());
  // Three seconds is long enough for a stray timed routine to show itself: the simple one, with
  // timeAnim 2, lists at 2.0 and would finish at 3.5, while an unset record must start none.
  stepSeconds(3.0);
  EXPECT_EQ(bm->taskNumber, 0);

  // The record is edited in place, so the same step is shown and tapped again; with `headphone`
  // cleared the tap brings the interface back.
  bm->ButtonsOfLevel[0].RequireButton[0].headphone = false;
  bm->OnButton();
  tap();
  EXPECT_TRUE(g.gui[0]->activeSelf());
}

TEST_F(ButtonTest, EveryRoutineOfOneTapAdvancesOnceAndTheLastRecordStays) {
  Record both;
  // Two routine flags on one record start two routines from one tap. Each runs the finish step
  // once, so the number goes from 0 to 2, which is why further records must exist for it to move
  // into.
  both.taskSimple = true;
  both.faders.taskonFader = true;
  start({both, Record{}, Record{}, Record{}});
  bm->OnButton();
  tap();
  stepSeconds(2.0);
  EXPECT_EQ(bm->taskNumber, 2);

  // Index 3 is the last of the four records. Two more finish steps must leave the number there and
  // not carry it past the end of the table.
  bm->taskNumber = 3;
  bm->eitheFinshorNot();
  bm->eitheFinshorNot();
  EXPECT_EQ(bm->taskNumber, 3);
}

TEST_F(ButtonTest, FinishStepTakesTheFirstWayThatIsSet) {
  start({Record{}, Record{}});
  Record& r = bm->ButtonsOfLevel[0].RequireButton[0];
  r.nextpoint = marks[0];
  // Four ways are set together, and the test then clears them from the front to show which wins:
  // inlevelUp, then againbtn, then playercontrols. With inlevelUp the next point is switched on,
  // while the number and the joystick stay as they were.
  r.task.inlevelUp = r.task.againbtn = r.task.playercontrols = r.task.chat = true;
  bm->eitheFinshorNot();
  EXPECT_TRUE(marks[0]->activeSelf());
  EXPECT_EQ(bm->taskNumber, 0);
  EXPECT_FALSE(g.joystick->activeSelf());

  // Now againbtn comes first: the step advances to record 1 and shows the button again with that
  // record's icon.
  r.task.inlevelUp = false;
  bm->ButtonsOfLevel[0].RequireButton[1].Icon = {"next"};
  bm->eitheFinshorNot();
  EXPECT_EQ(bm->taskNumber, 1);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(icon->sprite.name, "next");

  // The last finish moved on to record 1, but the flags under test are on record 0, so the number
  // goes back before each new try.
  bm->taskNumber = 0;
  r.task.againbtn = false;
  bm->eitheFinshorNot();
  EXPECT_EQ(bm->taskNumber, 1);
  EXPECT_TRUE(g.joystick->activeSelf());

  bm->taskNumber = 0;
  r.task.playercontrols = false;
  // Clearing chat too leaves carControrl as the only way still set, so the car controls can only
  // have come on through it.
  r.task.chat = false;
  r.task.carControrl = true;
  bm->eitheFinshorNot();
  EXPECT_TRUE(g.carControls->enabled());
}

TEST_F(ButtonTest, ListsUseOnlyTheFirstItemsAndSkipEmptyEntries) {
  start({Record{}});
  // Marks start hidden, so this one must be on for Disable to have a visible effect.
  marks[1]->setActive(true);
  Record& r = bm->ButtonsOfLevel[0].RequireButton[0];
  // The empty entry stands before marks[0], so the loop has to pass over it and carry on; stopping
  // there would leave marks[0] hidden. The late list below is laid out the same way.
  r = withLists({nullptr, marks[0]}, {marks[1]});
  r.Items.emplace_back();
  // Sits in the second Items entry and must stay hidden, since the lists are read from entry 0
  // alone.
  r.Items[1].enabeles.push_back(marks[2]);
  r.Items[0].latenabeles = {Handle<SceneObject>(), marks[3]};
  bm->Enable();
  bm->Disable();
  bm->lateEnable();
  EXPECT_TRUE(marks[0]->activeSelf());
  EXPECT_FALSE(marks[1]->activeSelf());
  EXPECT_FALSE(marks[2]->activeSelf());
  EXPECT_TRUE(marks[3]->activeSelf());

  // The list still holds marks[0], so its staying hidden shows that the flag alone decides whether
  // Enable does anything.
  r.task.enable = false;
  marks[0]->setActive(false);
  bm->Enable();
  EXPECT_FALSE(marks[0]->activeSelf());
}

TEST_F(ButtonTest, WalkOffTakesTheFirstDestinationFromThisRecordAndTheRestFromTheNext) {
  SceneObject *stand, *d0, *d1, *d2;
  start({Record{}, Record{}});
  // Poses can only be made after start, because they are created in the loaded scene.
  stand = &pose(5.f, 45.f);
  d0 = &pose(6.f, 0.f);
  d1 = &pose(7.f, 0.f);
  d2 = &pose(8.f, 0.f);
  Record& here = bm->ButtonsOfLevel[0].RequireButton[0];
  Record& next = bm->ButtonsOfLevel[0].RequireButton[1];
  here.task.AIP = true;
  here.otherModels.resize(1);
  // Record 0 supplies the first model's destination, so kids[0] gets d0 as part of the finish
  // step, before any frame is stepped.
  here.otherModels[0].Model = kids[0];
  here.otherModels[0].Desti = d0;
  here.otherModels[0].chngDesti = true;
  next.otherModels.resize(2);
  next.otherModels[0].Model = kids[1];
  next.otherModels[0].standposition = stand;
  next.otherModels[0].Desti = d1;
  // All three are set on entry 0 of the next record: it is placed, gets up and walks, but its
  // chngDesti has no effect, as only later entries take their destination from there.
  next.otherModels[0].sit = next.otherModels[0].chngDesti = next.otherModels[0].AI = true;
  next.otherModels[1].Model = kids[2];
  next.otherModels[1].Desti = d2;
  next.otherModels[1].chngDesti = true;
  animatorOf(*kids[1]).SetBool("sit", true);
  // A destination already in place, so the test can tell "left alone" from "set to d1".
  SceneObject& before = pose(10.f, 0.f);
  kids[1]->getComponent<NavMeshTest>()->Destination = &before;

  bm->eitheFinshorNot();
  EXPECT_EQ(kids[0]->getComponent<NavMeshTest>()->Destination.get(), d0);
  EXPECT_EQ(bm->taskNumber, 1);
  // The finish step has already advanced to record 1; the next record's models are then handled
  // over the following frames, and four are enough for all of them.
  stepFrames(4);
  EXPECT_EQ(kids[1]->getComponent<NavMeshTest>()->Destination.get(), &before);
  EXPECT_NEAR(kids[1]->transform().position().x, 5.f, 0.1);  // placed, then walking
  EXPECT_FALSE(animatorOf(*kids[1]).GetBool("sit"));
  EXPECT_TRUE(animatorOf(*kids[1]).GetBool("walk"));
  EXPECT_TRUE(enabledOn<NavMeshTest>(*kids[1]));
  EXPECT_TRUE(enabledOn<NavAgent>(*kids[1]));
  EXPECT_TRUE(enabledOn<CharacterController>(*kids[1]));
  EXPECT_EQ(kids[2]->getComponent<NavMeshTest>()->Destination.get(), d2);
  // kids[2] has chngDesti without AI, so it gets its new destination but its walker stays off.
  EXPECT_FALSE(enabledOn<NavMeshTest>(*kids[2]));
}

TEST_F(ButtonTest, SitThenStand) {
  start({Record{}, Record{}});
  SceneObject& seat = pose(3.f, 90.f);
  SceneObject& view = pose(9.f, 180.f);
  SceneObject& standHere = pose(-2.f, 270.f);
  Record& sit = bm->ButtonsOfLevel[0].RequireButton[0];
  // This replaces the whole record, so the other fields have to be set after it.
  sit = withLists({marks[0]});
  sit.tosit.sit = sit.tosit.camechange = true;
  sit.tosit.SitPostion = &seat;
  sit.tosit.Cameposition = &view;
  sit.taskanim = "sit";
  // The finish then shows the button again for record 1, which lets the second tap run the stand
  // step.
  sit.task.againbtn = true;
  sit.Icon = {"sit"};
  Record& stand = bm->ButtonsOfLevel[0].RequireButton[1];
  stand.toStand.stand = true;
  stand.toStand.StandPosition = &standHere;
  stand.taskanim = "sit";
  stand.Icon = {"stand"};
  stand.task.playercontrols = true;

  bm->OnButton();
  tap();
  // Sitting happens 1.0 second after the tap; the checks at 0.95 and 1.05 close in on that moment
  // from both sides.
  stepSeconds(0.95);
  EXPECT_FALSE(animatorOf(player()).GetBool("sit"));
  stepSeconds(0.1);
  // Seated, frozen, the camera at its pose; without `dia` the finish runs at once.
  EXPECT_NEAR(player().transform().position().x, 3.f, 1e-4);
  EXPECT_TRUE(animatorOf(player()).GetBool("sit"));
  EXPECT_FALSE(enabledOn<PlayerMove>(player()));
  EXPECT_FALSE(enabledOn<WalkInput>(player()));
  EXPECT_FALSE(enabledOn<CharacterController>(player()));
  EXPECT_FALSE(g.mainCamera->getComponent<OrbitCamera>()->enabled());
  EXPECT_NEAR(g.mainCamera->transform().position().x, 9.f, 1e-4);
  EXPECT_TRUE(marks[0]->activeSelf());
  EXPECT_EQ(bm->taskNumber, 1);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(icon->sprite.name, "stand");
  EXPECT_FALSE(g.joystick->activeSelf());

  tap();
  stepSeconds(1.05);
  EXPECT_NEAR(player().transform().position().x, -2.f, 1e-4);
  EXPECT_FALSE(animatorOf(player()).GetBool("sit"));
  EXPECT_TRUE(enabledOn<PlayerMove>(player()));
  EXPECT_TRUE(enabledOn<CharacterController>(player()));
  EXPECT_TRUE(g.mainCamera->getComponent<OrbitCamera>()->enabled());
  // Standing up gives back movement and camera at once, but the joystick waits for the finish
  // step.
  EXPECT_FALSE(g.joystick->activeSelf());
  // Brings the time since the second tap to 2.25 seconds, just past the finish at 2.2. Record 1 is
  // the last, so the number stays 1.
  stepSeconds(1.2);
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_EQ(bm->taskNumber, 1);
}

TEST_F(ButtonTest, HandOverAndParlourResults) {
  start({Record{}, Record{}, Record{}});
  Record& change = bm->ButtonsOfLevel[0].RequireButton[0];
  // chnagePlayer is left unset here, so the model is sent walking while the player stays the same;
  // the "change" case below sets it.
  change.pchange.playeshift = change.pchange.onPlayerAI = true;
  change.pchange.Model = kids[0];
  // Added so that the hand-over has player controls to leave switched off on the model.
  kids[0]->addComponent<PlayerMove>();
  kids[0]->addComponent<PlayerAnimationC>();
  kids[0]->addComponent<WalkInput>();
  kids[0]->getComponent<NavMeshTest>()->Destination = &pose(12.f, 0.f);
  bm->OnButton();
  tap();
  // Sent walking at once; the player stays who it was.
  EXPECT_TRUE(enabledOn<NavMeshTest>(*kids[0]));
  EXPECT_FALSE(enabledOn<PlayerMove>(*kids[0]));
  EXPECT_EQ(g.gm->player.get(), g.mom.object);
  EXPECT_EQ(bm->taskNumber, 1);

  Record& parlour = bm->ButtonsOfLevel[0].RequireButton[1];
  parlour.task.parlor = true;
  parlour.canvswork.Canvs = marks[0];
  LetsDoMakeUp& makeUp = addMakeUp(scene(), *marks[0]);
  parlour.Items.resize(1);
  parlour.Items[0].latenabeles = {marks[1]};
  // Switched on beforehand so that the late disable can be seen.
  marks[2]->setActive(true);
  parlour.Items[0].latedisables = {marks[2]};
  PlayerManager& dress = *player().getComponent<PlayerManager>();
  // Filled in so that the check at the end can see the parlour empty it.
  dress.mom = g.mom.object;
  bm->OnButton();
  tap();
  EXPECT_FALSE(g.gui[0]->activeSelf());
  // Just past the parlour's finish at 11.0 seconds, by which time both the late lists and the
  // dress change must have been applied.
  stepSeconds(11.05);
  EXPECT_TRUE(makeUp.makeupPanel->activeSelf());
  EXPECT_TRUE(marks[1]->activeSelf());
  EXPECT_FALSE(marks[2]->activeSelf());
  EXPECT_EQ(dress.texture_Num[0], 2);
  EXPECT_TRUE(dress.mom.empty());
}

TEST_F(ButtonTest, BadTablesAreOneClearErrorEach) {
  errorsExpected = true;
  start({}, false);
  // Drops the start-up lines. The helper below drains the log too, so each call returns only the
  // errors since the last one.
  Log::drain();
  auto errors = [] {
    std::vector<std::string> texts;
    for (const LogLine& line : Log::drain())
      if (line.level == LogLevel::Error) texts.push_back(line.text);
    return texts;
  };
  using ::testing::ElementsAre;
  using ::testing::HasSubstr;
  bm->OnButton();
  EXPECT_THAT(errors(), ElementsAre(HasSubstr("level index 0 has no entry in ButtonsOfLevel")));
  // With no entry for the level, the tap still hides the button and adds just one more error.
  tap();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(errors().size(), 1u);

  // Gives level 0 a single record, so index 1 is the first one out of range.
  bm->ButtonsOfLevel.push_back({{Record{}}});
  bm->taskNumber = 1;
  bm->eitheFinshorNot();
  EXPECT_THAT(errors(), ElementsAre(HasSubstr("has no task-button record 1")));

  bm->taskNumber = 0;
  Record& r = bm->ButtonsOfLevel[0].RequireButton[0];
  r.task.enable = true;
  // A routine flag is needed for the tap to reach the lists. The record has no Items, and the
  // whole run must report that once only.
  r.taskSimple = true;
  bm->OnButton();
  tap();
  stepSeconds(2.0);
  EXPECT_THAT(errors(), ElementsAre(HasSubstr("record 0 sets task.enable but its Items is empty")));
}

// When each routine applies the lists and when it finishes, in seconds after the tap.
struct RoutineCase {
  // Becomes the last part of the generated test name, so it must be unique and hold only letters,
  // digits or underscores.
  const char* name;
  // Applied on top of the prepared record. `dad` comes in as an argument because the scene does
  // not exist yet when the cases are listed.
  std::function<void(Record&, SceneObject* dad)> set;
  double listsAt;
  // Equal to listsAt when the routine finishes at the moment it applies the lists.
  double finishAt;
};

class RoutineTimes : public ButtonTest, public ::testing::WithParamInterface<RoutineCase> {};

TEST_P(RoutineTimes, ListsThenFinish) {
  start({Record{}, Record{}});
  Record& r = bm->ButtonsOfLevel[0].RequireButton[0];
  r = withLists({marks[0]});
  r.taskanim = "work";
  // The spot and the canvas are prepared for every case, so that each case only has to set its own
  // flags and times.
  SceneObject& spot = pose(4.f, 0.f);
  r.toStand.StandPosition = &spot;
  r.canvswork.Canvs = marks[1];
  addMakeUp(scene(), *marks[1]);
  GetParam().set(r, g.dad.object);
  bm->OnButton();
  tap();
  // Checks run 0.05 seconds either side of each moment. For "fader", lists at 2.0 and finish at
  // 3.5, the steps reach 1.95 with the mark off and 2.05 with it on, then 3.45 with the number
  // still 0 and 3.55 with it at 1.
  stepSeconds(GetParam().listsAt - 0.05);
  EXPECT_FALSE(marks[0]->activeSelf());
  stepSeconds(0.1);
  EXPECT_TRUE(marks[0]->activeSelf());
  // For "sit" both times are 1.0, so there is no gap in which the number could still be 0, and
  // only the final check applies.
  if (GetParam().finishAt > GetParam().listsAt) {
    EXPECT_EQ(bm->taskNumber, 0);
    stepSeconds(GetParam().finishAt - GetParam().listsAt - 0.1);
    EXPECT_EQ(bm->taskNumber, 0);
    stepSeconds(0.1);
  }
  EXPECT_EQ(bm->taskNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineTimes,
    ::testing::Values(
        RoutineCase{"stand", [](Record& r, SceneObject*) { r.toStand.stand = true; }, 1.0, 2.2},
        RoutineCase{"together", [](Record& r, SceneObject*) { r.task.pAninWithother = true; }, 1.0,
                    3.0},
        RoutineCase{"sit",
                    [](Record& r, SceneObject*) {
                      r.tosit.sit = true;
                      // Borrows the spot the test has already placed in the record, as the case
                      // itself has no scene to make one in.
                      r.tosit.SitPostion = r.toStand.StandPosition;
                    },
                    1.0, 1.0},
        RoutineCase{"fader",
                    [](Record& r, SceneObject*) {
                      r.faders.taskonFader = true;
                      // The lists wait for timeAnim, here 2 seconds, and the finish follows 1.5
                      // seconds later; "simple" keeps the same times.
                      r.timeAnim = 2;
                    },
                    2.0, 3.5},
        RoutineCase{"simple",
                    [](Record& r, SceneObject*) {
                      r.taskSimple = true;
                      r.timeAnim = 2;
                    },
                    2.0, 3.5},
        RoutineCase{"canvas",
                    [](Record& r, SceneObject*) {
                      r.canvswork.canv = true;
                      r.task.tanim = true;
                    },
                    1.0, 2.0},
        RoutineCase{"change",
                    [](Record& r, SceneObject* dad) {
                      r.pchange.playeshift = r.pchange.chnagePlayer = r.pchange.fader = true;
                      r.pchange.Model = dad;
                    },
                    1.0, 1.5},
        RoutineCase{"parlour", [](Record& r, SceneObject*) { r.task.parlor = true; }, 2.0, 11.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hs::testing
