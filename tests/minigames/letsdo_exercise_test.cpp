#include "activity_scene.h"

namespace hs::testing {
namespace {

class LetsdoExerciseTest : public ActivityTest {
 protected:
  LetsdoExercise& start(const std::vector<std::string>& dances = {}) {
    LetsdoExercise& e = addExercisePanel(scene(), dances);
    e.object().setActive(true);
    return e;
  }
  bool buttonShown(const LetsdoExercise& e) const { return e.Button->activeSelf(); }
  // Presses the action button each time it is shown until the level completes.
  int pressUntilComplete(LetsdoExercise& e, float frame = Engine::kFrameTime) {
    int presses = 0;
    while (completions() == 0 && presses < 20) {
      stepUntil([&] { return buttonShown(e) || completions() > 0; }, 30.0, frame);
      if (completions() > 0) break;
      e.DoExercise();
      ++presses;
      stepUntil([&] { return buttonShown(e) || completions() > 0; }, 30.0, frame);
    }
    return presses;
  }
};

TEST_F(LetsdoExerciseTest, StartingPlacesTheCharacterUnderTheExerciseCamera) {
  LetsdoExercise& e = start();
  e.setPlyEPos();
  EXPECT_EQ(mom().transform().position(), glm::vec3(3.f, 0.f, 4.f));
  EXPECT_TRUE(buttonShown(e));
  EXPECT_TRUE(e.ButtonArrows->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_TRUE(e.exerciseCamera->activeSelf());
  EXPECT_FALSE(g.map->activeSelf());
  EXPECT_EQ(e.Button->getComponent<Image>()->sprite.name, "sprites/press");
  EXPECT_EQ(e.actionIcon->sprite.name, "sprites/press");
}

TEST_F(LetsdoExerciseTest, EachPressFillsItsShareAndTheFullBarCompletesTheLevel) {
  // 0.3 needs four presses too: targets 0.3, 0.6, 0.9, then 1.2 fills the bar to 1.
  for (const float share : {0.25f, 0.3f}) {
    SCOPED_TRACE(share);
    fresh();
    LetsdoExercise& e = start();
    e.filledAmount = share;
    e.setPlyEPos();
    e.DoExercise();
    EXPECT_FALSE(buttonShown(e));
    EXPECT_FALSE(e.ButtonArrows->activeSelf());
    EXPECT_EQ(mom().getComponent<AnimationController>()->state, "squat");
    stepUntil([&] { return buttonShown(e); });
    EXPECT_FLOAT_EQ(e.actionFiller->fillAmount(), share);
    EXPECT_EQ(pressUntilComplete(e), 3);
    EXPECT_EQ(completions(), 1);
    EXPECT_TRUE(g.mainCamera->activeSelf());
    EXPECT_FALSE(e.exerciseCamera->activeSelf());
    EXPECT_FALSE(e.exercisePanel->activeSelf());
    EXPECT_EQ(e.actionFiller->fillAmount(), 0.f);
  }
}

// A phone at 30 frames a second and a desktop at 144 fill the bar in the same play time.
TEST_F(LetsdoExerciseTest, APressTakesTheSameTimeAtEveryFrameRate) {
  for (const float frame : {1.f / 30.f, 1.f / 144.f}) {
    SCOPED_TRACE(frame);
    fresh();
    LetsdoExercise& e = start();
    e.setPlyEPos();
    e.DoExercise();
    // A quarter at 0.01 every 0.1 s, then the button back a second later.
    const double back = stepUntil([&] { return buttonShown(e); }, 30.0, frame);
    EXPECT_NEAR(back, 3.5, 0.05);
    EXPECT_FLOAT_EQ(e.actionFiller->fillAmount(), 0.25f);
  }
}

TEST_F(LetsdoExerciseTest, ADanceSeriesGoesBackToTheFinishedSpotAndEndsOnTheLastDance) {
  LetsdoExercise& e = start({"sway", "*twirl", "disco"});
  e.dan = true;
  e.letsDance();
  EXPECT_TRUE(e.dance.danceCamera->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_EQ(e.actionIcon->sprite.name, "sprites/note");
  AnimationController& animator = *mom().getComponent<AnimationController>();

  for (int dance = 0; dance < 3; ++dance) {
    SCOPED_TRACE(dance);
    e.DoExercise();
    EXPECT_TRUE(param(e.dance.danceInfo[dance].danceName));
    // On with the twirl; only a flagged next dance would have turned it off again.
    EXPECT_EQ(animator.applyRootMotion, dance >= 1);
    // 0.18 of the bar a second: about 5.6 s a dance, whatever the frame rate.
    const double filled = stepUntil([&] { return e.actionFiller->fillAmount() >= 1.f; });
    EXPECT_NEAR(filled, 1.f / 0.18f, 0.05);
    stepUntil([&] { return buttonShown(e) || completions() > 0; }, 5.0);
    if (dance < 2) {
      EXPECT_FALSE(param(e.dance.danceInfo[dance].danceName));
      // Put back on the spot of the dance just finished.
      EXPECT_EQ(mom().transform().position(), glm::vec3(dance * 2.f, 0.f, -3.f));
      EXPECT_EQ(e.count, dance + 1);
    }
  }
  EXPECT_EQ(completions(), 1);
  EXPECT_TRUE(param("disco")) << "the last dance plays on";
  EXPECT_FALSE(e.dan);
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(e.dance.danceCamera->activeSelf());
}

// Root motion after a dance follows the next dance's flag: a flagged next dance turns it off.
TEST_F(LetsdoExerciseTest, RootMotionAfterADanceFollowsTheNextDance) {
  LetsdoExercise& e = start({"sway", "*spin"});
  e.dan = true;
  e.letsDance();
  AnimationController& animator = *mom().getComponent<AnimationController>();
  animator.applyRootMotion = true;
  e.DoExercise();
  stepUntil([&] { return buttonShown(e); });
  EXPECT_FALSE(animator.applyRootMotion);
}

TEST_F(LetsdoExerciseTest, ADanceBeyondTheSeriesIsAnErrorNotACrash) {
  errorsExpected = true;
  LetsdoExercise& e = start({"sway"});
  e.dan = true;
  e.count = 3;
  Engine::current().guarded(&e, "test", [&] { e.letsDance(); });
  EXPECT_EQ(logged("dance 3 of 1"), 1);
  EXPECT_EQ(completions(), 0);
}

}  // namespace
}  // namespace hs::testing
