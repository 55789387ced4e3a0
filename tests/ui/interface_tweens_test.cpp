// The components that animate interface elements when they are shown: on unscaled time, so
// that panels shown during a pause animate, and put at rest by every paused frame.

#include <gmock/gmock.h>

#include "platform/audio/audio_backend.h"
#include "platform/tween/tweens.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"
#include "ui/animation_move.h"
#include "ui/fade_animation.h"
#include "ui/scale_animation.h"
#include "ui/ui_mask_effect.h"

namespace hs::testing {
namespace {

// Shows, hides and pauses a panel and checks the alpha, scale or position its component gives it
// at chosen times. The panel starts inactive so that a test can add and configure a component
// before show() sets it going. Steps still advance unscaled time when pause() has set the time
// scale to 0, which separates what runs in a pause from what waits. Several tests also ask the
// tween service how many tweens the panel has, to catch ones left behind.
class InterfaceTweensTest : public EngineTest {
 protected:
  // A hidden panel with an image and a text on a 1000 x 500 canvas.
  InterfaceTweensTest() {
    loadScene([&](Scene& s) {
      SceneObject& canvas = s.createObject("Canvas");
      canvas.addComponent<Canvas>().referenceResolution = {1000.f, 500.f};
      panel = &s.createObject("Panel", &canvas);
      image = &panel->addComponent<Image>();
      text = &panel->addComponent<Text>();
      panel->setActive(false);
    });
  }
  void pause() { engine.time().setTimeScale(0.f); }
  // Components react within this call: tests read the starting scale or the sweep's end points
  // right after it, before a frame is stepped.
  void show() { panel->setActive(true); }
  glm::vec3 scale() const { return panel->transform().localScale(); }
  glm::vec3 position() const { return panel->transform().localPosition(); }

  SceneObject* panel = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
};

TEST_F(InterfaceTweensTest, FadeShowsThePanelAfterItsDelayAndHidingMakesItTransparent) {
  auto& fade = panel->addComponent<FadeAnimation>();
  fade.text = true;
  fade.value = 0.8f;
  fade.duration = 0.5f;
  fade.delay = 0.25f;
  text->color.a = 0.f;
  image->color.a = 0.3f;
  show();
  // The fade waits 0.25 s and then takes 0.5 s, so nothing has changed at 0.2 s and it is finished
  // at 0.8 s, past its end at 0.75 s.
  stepSeconds(0.2);
  EXPECT_FLOAT_EQ(text->color.a, 0.f);
  stepSeconds(0.6);
  EXPECT_FLOAT_EQ(text->color.a, 0.8f);
  EXPECT_FLOAT_EQ(image->color.a, 0.3f);  // a text fade leaves the image be

  // A pause shows it whole, on unscaled time.
  pause();
  stepSeconds(1.1);
  EXPECT_FLOAT_EQ(text->color.a, 1.f);

  panel->setActive(false);
  stepSeconds(0.2);
  EXPECT_FLOAT_EQ(text->color.a, 0.f);
}

TEST_F(InterfaceTweensTest, FadeRunsOneTweenAtATimeWhilePaused) {
  auto& fade = panel->addComponent<FadeAnimation>();
  fade.duration = 0.f;
  fade.value = 0.2f;
  image->color.a = 0.f;
  show();
  stepFrames(2);
  pause();
  // The count is checked in every frame because a fade started anew by each paused frame would
  // pile up, which the final alpha alone would not reveal.
  for (int frame = 0; frame < 30; ++frame) {
    stepFrames(1);
    ASSERT_LE(Tweens::of(engine).countFor(*panel), 1u) << "frame " << frame;
  }
  stepSeconds(1.0);
  EXPECT_FLOAT_EQ(image->color.a, 1.f);
  EXPECT_EQ(Tweens::of(engine).countFor(*panel), 0u);
}

TEST_F(InterfaceTweensTest, FadeWithoutDurationJumpsAfterTheDelay) {
  auto& fade = panel->addComponent<FadeAnimation>();
  fade.delay = 0.3f;
  image->color.a = 0.f;
  show();
  stepSeconds(0.2);
  EXPECT_FLOAT_EQ(image->color.a, 0.f);
  // This brings the time to 0.4 s, past the 0.3 s delay.
  stepSeconds(0.2);
  EXPECT_FLOAT_EQ(image->color.a, 1.f);
}

TEST_F(InterfaceTweensTest, ScalePopsUpFromTheInitialScaleToTheRestingOne) {
  panel->transform().setLocalScale(glm::vec3(2.f));
  auto& pop = panel->addComponent<ScaleAnimation>();
  pop.duration = 0.5f;
  pop.delay = 0.2f;
  pop.easeType = Ease::Linear;
  pop.keepDisabledBeforeDelay = true;
  pop.animationCompleteSound.name = "sounds/pop";
  show();
  // The initial scale must be in place before the first frame, or the panel would flash at its
  // full size of 2.
  EXPECT_EQ(scale(), glm::vec3(0.f));
  EXPECT_FALSE(image->enabled());
  // At 0.45 s the 0.2 s delay is over and 0.25 s of the 0.5 s pop has run. Halfway from 0 to 2 is
  // 1, and the image is visible again.
  stepSeconds(0.45);
  EXPECT_TRUE(image->enabled());
  EXPECT_NEAR(scale().x, 1.f, 0.05f);
  stepSeconds(0.4);
  EXPECT_EQ(scale(), glm::vec3(2.f));
  const auto* played = dynamic_cast<RecordingAudioBackend*>(&engine.audio());
  ASSERT_NE(played, nullptr);
  ASSERT_FALSE(played->events.empty());
  EXPECT_EQ(played->events.back().kind, AudioBackend::Event::OneShot);
  EXPECT_EQ(played->events.back().clip, "sounds/pop");

  // Hidden half way: back at rest, so the next showing pops up to the same size.
  panel->setActive(false);
  show();
  stepSeconds(0.4);
  // Hidden 0.2 s into the pop, at a scale of about 0.8. The exact 2 read next, with no frame
  // between, shows that hiding itself restores the size; a kept 0.8 could become the size of the
  // next showing.
  panel->setActive(false);
  EXPECT_EQ(scale(), glm::vec3(2.f));
  show();
  stepSeconds(1.0);
  EXPECT_EQ(scale(), glm::vec3(2.f));
}

TEST_F(InterfaceTweensTest, PausedFramesPutScalingAtOneExceptStarsWhichWaitForPlay) {
  auto& pop = panel->addComponent<ScaleAnimation>();
  pop.duration = 0.5f;
  pause();
  show();
  stepFrames(1);
  EXPECT_EQ(scale(), glm::vec3(1.f));
  EXPECT_EQ(Tweens::of(engine).countFor(*panel), 0u);

  panel->setActive(false);
  engine.time().setTimeScale(1.f);
  pop.stars = true;
  pause();
  show();
  // A whole paused second, twice the pop's duration, leaves a stars panel at its initial 0. The
  // pop runs once the time scale is back at 1 and is over within the 0.6 s that follow.
  stepSeconds(1.0);
  EXPECT_EQ(scale(), glm::vec3(0.f));
  engine.time().setTimeScale(1.f);
  stepSeconds(0.6);
  EXPECT_EQ(scale(), glm::vec3(1.f));
}

TEST_F(InterfaceTweensTest, ScaleWithAPingPongLoopPulsesUntilHidden) {
  auto& pulse = panel->addComponent<ScaleAnimation>();
  pulse.initialScale = glm::vec3(0.9f);
  pulse.duration = 0.5f;
  pulse.easeType = Ease::Linear;
  pulse.loopType = LoopKind::PingPong;
  show();
  // The pulse rises from 0.9 to 1 in 0.5 s and is 0.25 s into its way back at 0.75 s, hence 0.95.
  // Without the loop it would rest at 1.
  stepSeconds(0.75);
  EXPECT_NEAR(scale().x, 0.95f, 0.01f);
  panel->setActive(false);
  EXPECT_EQ(scale(), glm::vec3(1.f));
  EXPECT_EQ(Tweens::of(engine).countFor(*panel), 0u);
}

struct SlideCase {
  AnimationMove::From from;
  bool hasImage;
  glm::vec3 start;  // resting at (10, 20, 0), image 100 wide, screen 1000 x 500
};

class SlideStartTest : public ::testing::TestWithParam<SlideCase> {};

// The start position follows from the component's fields and the arguments alone, so no scene or
// engine is needed.
TEST_P(SlideStartTest, StartsOutsideTheScreenOnItsSide) {
  const SlideCase& c = GetParam();
  AnimationMove move;
  move.finalPosition = {10.f, 20.f, 0.f};
  move.imageWidth = 100;
  move.flyFrom = c.from;
  EXPECT_EQ(move.startPosition({1000.f, 500.f}, c.hasImage), c.start);
}

using From = AnimationMove::From;
// Vertical slides start a full screen height away. Sideways, an element with an image starts at
// half the screen plus its width, 1000 / 2 + 100 = 600, and one without at the full width of 1000.
// The other coordinate keeps its resting value.
INSTANTIATE_TEST_SUITE_P(Sides, SlideStartTest,
                         ::testing::Values(SlideCase{From::Up, true, {10, 500, 0}},
                                           SlideCase{From::Down, true, {10, -500, 0}},
                                           SlideCase{From::Right, true, {600, 20, 0}},
                                           SlideCase{From::Right, false, {1000, 20, 0}},
                                           SlideCase{From::Left, true, {-600, 20, 0}},
                                           SlideCase{From::Left, false, {-1000, 20, 0}}));

TEST_F(InterfaceTweensTest, SlideComesInFromTheCanvasEdgeAndRestsWhenPaused) {
  panel->transform().setLocalPosition({10.f, 20.f, 0.f});
  auto& slide = panel->addComponent<AnimationMove>();
  slide.duration = 1.f;
  slide.flyFrom = From::Down;
  show();
  stepFrames(1);
  // The slide starts at -500, one canvas height down, and a single frame covers little of the 520
  // units to y = 20.
  EXPECT_LT(position().y, -400.f);
  stepSeconds(1.0);
  EXPECT_EQ(position(), glm::vec3(10.f, 20.f, 0.f));

  panel->setActive(false);
  show();
  stepFrames(3);
  // Three frames into a slide of 1 s the panel is still on its way, so only the paused frame can
  // have put it at rest and ended its tween.
  pause();
  stepFrames(1);
  EXPECT_EQ(position(), glm::vec3(10.f, 20.f, 0.f));
  EXPECT_EQ(Tweens::of(engine).countFor(*panel), 0u);
}

TEST_F(InterfaceTweensTest, MaskSweepMovesAtItsSpeedOnUnscaledTimeAndStopsWhereItIs) {
  SceneObject& shine = scene().createObject("Shine", panel);
  auto& sweep = panel->addComponent<UIMaskEffect>();
  sweep.maskedSprite = &shine;
  sweep.Axis = UIMaskEffect::AvailableAxis::Y;
  sweep.positionDelta = 100.f;
  sweep.speed = 60.f;
  sweep.loopTime = 1.f;
  sweep.playOnEnable = true;
  pause();
  show();
  EXPECT_EQ(sweep.startPosition, glm::vec3(0.f, 100.f, 0.f));
  EXPECT_EQ(sweep.endPosition, glm::vec3(0.f, -100.f, 0.f));
  // The sprite starts at 0 and climbs 60 units a second, giving 30 after 0.5 s. It turns when
  // loopTime is up, at 60 and well short of 100, so it is back at 30 after 1.5 s; without the turn
  // it would be at 90.
  stepSeconds(0.5);
  EXPECT_NEAR(shine.transform().localPosition().y, 30.f, 1.5f);
  stepSeconds(1.0);  // half a second back down
  EXPECT_NEAR(shine.transform().localPosition().y, 30.f, 3.f);
  EXPECT_LT(shine.transform().localPosition().y, 60.f);

  sweep.StopEffect();
  const glm::vec3 stopped = shine.transform().localPosition();
  stepSeconds(0.5);
  EXPECT_EQ(shine.transform().localPosition(), stopped);
}

TEST_F(InterfaceTweensTest, ASecondSweepMovesTheSameSpriteAlongsideTheFirst) {
  SceneObject& shine = scene().createObject("Shine", panel);
  auto& sweep = panel->addComponent<UIMaskEffect>();
  sweep.maskedSprite = &shine;
  sweep.speed = 60.f;
  show();
  sweep.PlayEffect();
  sweep.PlayEffect();
  // Each call adds a movement of its own: 2 x 60 x 0.5 s = 60, where one sweep would reach only
  // 30.
  stepSeconds(0.5);
  EXPECT_NEAR(shine.transform().localPosition().x, 60.f, 3.f);
  panel->setActive(false);
}

}  // namespace
}  // namespace hs::testing
