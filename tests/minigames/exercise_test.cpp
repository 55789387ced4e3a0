#include "activity_scene.h"

namespace hs::testing {
namespace {

class ExerciseTest : public ActivityTest {
 protected:
  // A workout of `groups` groups named "ex<group><index>", each on its own spot: the warm-up
  // group 0 of one exercise, the others of `perGroup`; and a dance series of `dances` dances.
  Exercise& workout(int groups, int perGroup = 2, int dances = 0) {
    Scene& s = scene();
    SceneObject& canvas = s.createObject("Workout");
    canvas.addComponent<Canvas>();
    Exercise& w = canvas.addComponent<Exercise>();
    w.ExCanvs = &canvas;
    w.playeCanvs = &uiObject(s, "Progress", &canvas, false);
    w.txt = &s.createObject("Statement", w.playeCanvs.get()).addComponent<Text>();
    w.FillParent = &uiObject(s, "Bar", w.playeCanvs.get());
    w.fillImg = uiObject(s, "Fill", w.FillParent.get()).getComponent<Image>();
    w.fillImg->setFillAmount(0.f);
    w.Button = &uiObject(s, "Go", &canvas, false);
    w.selecCav = &uiObject(s, "Choice", &canvas, false);
    w.nxtp = &s.createObject("Next");
    w.nxtp->setActive(false);
    w.image = {"sprites/frame"};
    for (int gi = 0; gi < groups; ++gi) {
      Exercise::ExerciseTask group;
      group.ECame = &camera(s, "Camera" + std::to_string(gi));
      for (int i = 0; i < (gi == 0 ? 1 : perGroup); ++i) {
        const std::string name = "ex" + std::to_string(gi) + std::to_string(i);
        Exercise::ExerciseTask::eRequire e;
        e.Ename = name;
        e.statement = "Do " + name;
        e.Eposition = &spot(s, name, {float(gi), 0.f, float(i)});
        if (i == 0 && gi > 0) {
          e.dis = true;
          e.disable = g.mainCamera;
        }
        group.eR.push_back(e);
      }
      w.letsE.push_back(group);
    }
    w.letsd.ECame = &camera(s, "DanceCamera");
    for (int d = 0; d < dances; ++d)
      w.letsd.dr.push_back({"dance" + std::to_string(d), "Dance " + std::to_string(d),
                            &spot(s, "dance" + std::to_string(d), {5.f, 0.f, float(d)}), false});
    return w;
  }
  void begin(Exercise& w) {
    w.setPlyEPos();
    stepUntil([&] { return w.Button->activeSelf(); }, 3.0);
    ASSERT_TRUE(w.Button->activeSelf());
  }
  // Runs the current exercise of a later group to the question (or the level's end).
  double toTheQuestion(Exercise& w, float frame = Engine::kFrameTime) {
    // Handles only: the workout's object is gone once the level completes.
    const Handle<SceneObject> choice = w.selecCav;
    return stepUntil([&] { return completions() > 0 || (choice && choice->activeSelf()); }, 60.0,
                     frame);
  }
};

TEST_F(ExerciseTest, GroupZeroHandsBackToPlayAtTheNextPoint) {
  Exercise& w = workout(3);
  w.letsE[0].eR[0].offCont = true;
  begin(w);
  EXPECT_EQ(w.txt->text, "Do ex00");
  EXPECT_TRUE(w.playeCanvs->activeSelf());
  EXPECT_TRUE(w.letsE[0].ECame->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_EQ(mom().transform().position(), glm::vec3(0.f));
  w.DoExercise();
  EXPECT_TRUE(param("ex00"));
  EXPECT_FALSE(w.letsE[0].eR[0].offCont) << "used once";
  stepUntil([&] { return w.nxtp->activeSelf(); }, 60.0);
  EXPECT_TRUE(w.nxtp->activeSelf());
  EXPECT_FALSE(param("ex00"));
  EXPECT_FALSE(w.ExCanvs->activeSelf());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(w.letsE[0].ECame->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
  // Its capsule stays off into play: only the later groups switch it back on.
  EXPECT_FALSE(mom().getComponent<CharacterController>()->enabled());
  EXPECT_EQ(completions(), 0);
}

// The workout bar gains 0.04 a second of play (0.004 every 0.1 s, as at 60 frames a second),
// whatever the frame rate.
TEST_F(ExerciseTest, AWorkoutBarFillsInTheSameTimeAtEveryFrameRate) {
  for (const float frame : {1.f / 30.f, 1.f / 144.f}) {
    SCOPED_TRACE(frame);
    fresh();
    Exercise& w = workout(3);
    begin(w);
    w.DoExercise();
    const double filled = stepUntil([&] { return w.fillImg->fillAmount() >= 1.f; }, 60.0, frame);
    EXPECT_NEAR(filled, 25.0, 0.15);
  }
}

TEST_F(ExerciseTest, MoreGoesThroughTheGroupsAndTheLastExerciseEndsTheWorkout) {
  Exercise& w = workout(3);
  begin(w);
  w.DoExercise();
  stepUntil([&] { return w.nxtp->activeSelf(); }, 60.0);
  // The next point asks; yes moves on to group 1, whose first exercise switches cameras.
  w.more(true);
  EXPECT_EQ(w.Enum, 1);
  EXPECT_EQ(w.count, 0);
  EXPECT_EQ(w.txt->text, "Do ex10");
  stepUntil([&] { return param("ex10"); }, 3.0);
  EXPECT_TRUE(w.letsE[1].ECame->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf()) << "hidden by the group's first exercise";
  EXPECT_EQ(mom().transform().position(), glm::vec3(1.f, 0.f, 0.f));
  toTheQuestion(w);
  EXPECT_TRUE(w.selecCav->activeSelf());
  EXPECT_FALSE(param("ex10"));
  EXPECT_TRUE(mom().getComponent<CharacterController>()->enabled());
  EXPECT_EQ(w.fillImg->fillAmount(), 0.f);
  EXPECT_TRUE(w.txt->text.empty());

  // The workout's object goes with the level's end: only handles are read after it.
  const Handle<SceneObject> choice = w.selecCav;
  Handle<SceneObject> canvas = &w.object();
  for (const char* next : {"ex11", "ex20", "ex21"}) {
    SCOPED_TRACE(next);
    w.more(true);
    EXPECT_EQ(w.txt->text, std::string("Do ") + next);
    toTheQuestion(w);
  }
  // After the last exercise of group 2 nothing is asked: the workout ends.
  EXPECT_FALSE(choice && choice->activeSelf()) << "nothing more is asked";
  EXPECT_EQ(completions(), 1);
  stepFrames(1);
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(canvas);
}

TEST_F(ExerciseTest, DecliningMoreCompletesTheLevelAfterTheFade) {
  Exercise& w = workout(3);
  begin(w);
  w.DoExercise();
  stepUntil([&] { return w.nxtp->activeSelf(); }, 60.0);
  w.more(true);
  toTheQuestion(w);
  w.more(false);
  EXPECT_FALSE(w.selecCav->activeSelf());
  stepSeconds(0.9);
  EXPECT_EQ(completions(), 0);
  stepSeconds(0.2);
  EXPECT_EQ(completions(), 1);
}

// With fewer than three groups the workout ends after the last group's last exercise, and a
// "yes" past the end of the groups ends it too, rather than running past the list.
TEST_F(ExerciseTest, AShortWorkoutEndsAfterItsLastGroup) {
  Exercise& w = workout(2, 1);
  begin(w);
  w.DoExercise();
  stepUntil([&] { return w.nxtp->activeSelf(); }, 60.0);
  w.more(true);
  const Handle<SceneObject> choice = w.selecCav;
  toTheQuestion(w);
  EXPECT_FALSE(choice && choice->activeSelf()) << "nothing more is asked";
  EXPECT_EQ(completions(), 1);

  fresh();
  Exercise& again = workout(1, 1);
  again.more(true);
  stepSeconds(1.2);
  EXPECT_EQ(completions(), 1);
}

TEST_F(ExerciseTest, ADanceSeriesPlacesEachNextDanceOnItsOwnSpot) {
  Exercise& w = workout(1, 1, 2);
  w.dan = true;
  w.letsDance();
  stepUntil([&] { return w.Button->activeSelf(); }, 3.0);
  EXPECT_EQ(w.FillParent->getComponent<Image>()->sprite.name, "sprites/frame");
  EXPECT_EQ(w.txt->text, "Dance 0");
  EXPECT_TRUE(w.letsd.ECame->activeSelf());
  w.DoExercise();
  EXPECT_TRUE(param("dance0"));
  stepUntil([&] { return w.Button->activeSelf(); }, 10.0);
  EXPECT_FALSE(param("dance0"));
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(mom().transform().position(), glm::vec3(5.f, 0.f, 1.f));
  EXPECT_EQ(w.txt->text, "Dance 1");
  // The workout's canvas goes with the level's end: read it only through handles from here.
  const Handle<Exercise> workoutLeft(&w);
  const Handle<SceneObject> danceCamera = w.letsd.ECame;
  w.DoExercise();
  stepUntil([&] { return completions() > 0; }, 12.0);
  EXPECT_EQ(completions(), 1);
  EXPECT_TRUE(param("dance1")) << "the last dance plays on";
  EXPECT_TRUE(!workoutLeft || !workoutLeft->dan);
  EXPECT_FALSE(danceCamera && danceCamera->activeSelf());
}

}  // namespace
}  // namespace hs::testing
