// The tween service: values along the way, delays and actions, loop kinds, scaled and unscaled
// time, and tweens whose object goes away.

#include <gmock/gmock.h>

#include "platform/tween/tweens.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

// Starts tweens on a single element and compares its scale or image alpha, and the number of
// tweens still held, with what the elapsed time should give. Tests build a TweenSpec, often
// through scaleTo, hand it to the service and step the engine, since values change only as frames
// pass. Actions record or count their calls, and errors are read back by draining the log. Counts
// matter as much as values: a finished, cancelled or failed tween must leave the service.
class TweensTest : public EngineTest {
 protected:
  TweensTest() {
    loadScene([&](Scene& s) {
      element = &s.createObject("Element");
      image = &element->addComponent<Image>();
    });
  }
  Tweens& tweens() { return Tweens::of(engine); }
  // All three axes get the same target, so reading x through scaleX is enough. What is not set
  // here keeps the TweenSpec defaults, and tests change just the fields they are about.
  TweenSpec scaleTo(float x, float seconds) {
    TweenSpec spec;
    spec.property = TweenProperty::LocalScale;
    spec.to = glm::vec3(x);
    spec.duration = seconds;
    return spec;
  }
  float scaleX() const { return element->transform().localScale().x; }

  SceneObject* element = nullptr;
  Image* image = nullptr;
};

TEST_F(TweensTest, DelayThenStartFromTheCurrentValueThenCompleteOnce) {
  std::vector<std::string> events;
  TweenSpec spec = scaleTo(3.f, 1.f);
  spec.delay = 0.5f;
  // The recorded scale shows that the action runs after the delay but before the tween has moved
  // anything: it must still read 1, which std::to_string prints as 1.000000.
  spec.onStart = [&] { events.push_back("start at " + std::to_string(scaleX())); };
  spec.onComplete = [&] { events.push_back("complete"); };
  const Tweens::Id id = tweens().start(*element, spec);
  stepSeconds(0.4);
  EXPECT_FLOAT_EQ(scaleX(), 1.f);
  EXPECT_TRUE(events.empty());
  // Now 1.0 s after the start, of which 0.5 s was delay, so the scale is halfway from 1 to 3.
  stepSeconds(0.6);  // half way through the linear second
  EXPECT_NEAR(scaleX(), 2.f, 0.05f);
  stepSeconds(1.0);
  EXPECT_FLOAT_EQ(scaleX(), 3.f);
  EXPECT_THAT(events, ::testing::ElementsAre("start at 1.000000", "complete"));
  EXPECT_FALSE(tweens().running(id));
}

TEST_F(TweensTest, OnlyUnscaledTweensRunWhileTheGameIsPaused) {
  TweenSpec fade;
  fade.property = TweenProperty::ImageAlpha;
  fade.to = {0.f, 0.f, 0.f};
  fade.duration = 0.5f;
  fade.unscaled = true;
  tweens().start(*element, fade);
  tweens().start(*element, scaleTo(2.f, 0.5f));
  engine.time().setTimeScale(0.f);
  // Twice either duration: the unscaled fade is done and gone, while the scaled tween has not
  // moved and is the one still counted.
  stepSeconds(1.0);
  EXPECT_FLOAT_EQ(image->color.a, 0.f);
  EXPECT_FLOAT_EQ(scaleX(), 1.f);
  EXPECT_EQ(tweens().countFor(*element), 1u);
  engine.time().setTimeScale(1.f);
  stepSeconds(0.6);
  EXPECT_FLOAT_EQ(scaleX(), 2.f);
}

struct LoopCase {
  LoopKind loop;
  double at;  // seconds into a tween of 1 s from scale 1 to 2
  float expected;
};

class TweenLoopTest : public TweensTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, LoopKindDecidesWhatFollowsTheEnd) {
  const LoopCase& c = GetParam();
  tweens().start(*element, [&] {
    TweenSpec spec = scaleTo(2.f, 1.f);
    spec.loop = c.loop;
    return spec;
  }());
  stepSeconds(c.at);
  EXPECT_NEAR(scaleX(), c.expected, 0.02f);
  // A tween that does not loop is dropped at its end, while both looping kinds stay until
  // something cancels them.
  EXPECT_EQ(tweens().countFor(*element), c.loop == LoopKind::None ? 0u : 1u);
}

// At 1.25 s a plain tween rests at 2, Loop has started again from 1 and reached 1.25, and PingPong
// is a quarter of the way back at 1.75. At 2.25 s PingPong is rising again, at 1.25.
INSTANTIATE_TEST_SUITE_P(Kinds, TweenLoopTest,
                         ::testing::Values(LoopCase{LoopKind::None, 1.25, 2.f},
                                           LoopCase{LoopKind::Loop, 1.25, 1.25f},
                                           LoopCase{LoopKind::PingPong, 1.25, 1.75f},
                                           LoopCase{LoopKind::PingPong, 2.25, 1.25f}));

TEST_F(TweensTest, ZeroDurationJumpsAfterItsDelay) {
  TweenSpec spec = scaleTo(4.f, 0.f);
  spec.delay = 0.2f;
  tweens().start(*element, spec);
  stepSeconds(0.1);
  EXPECT_FLOAT_EQ(scaleX(), 1.f);
  // The time is now 0.25 s, just past the delay of 0.2 s.
  stepSeconds(0.15);
  EXPECT_FLOAT_EQ(scaleX(), 4.f);
}

TEST_F(TweensTest, CancelledOrOrphanedTweensEndWithoutTheirCompletion) {
  int completed = 0;
  TweenSpec spec = scaleTo(2.f, 1.f);
  spec.onComplete = [&] { ++completed; };
  tweens().start(*element, spec);
  tweens().start(*element, spec);
  stepSeconds(0.5);
  // Cancelling by object ends both of its tweens, and the count is 0 at once, without a frame in
  // between.
  tweens().cancel(*element);
  EXPECT_EQ(tweens().count(), 0u);

  tweens().start(*element, spec);
  engine.destroy(*element);
  // Longer than the tween's 1 s, so a completion that still fired for the destroyed object would
  // be counted.
  stepSeconds(1.5);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweensTest, AFadeOnAnObjectWithoutTheWidgetIsAnErrorAndEnds) {
  SceneObject& bare = scene().createObject("Bare");
  TweenSpec spec;
  spec.property = TweenProperty::TextAlpha;
  spec.duration = 0.1f;
  tweens().start(bare, spec);
  stepFrames(2);
  EXPECT_EQ(tweens().count(), 0u);
  std::vector<std::string> errors;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  // Exactly one error that names the object: the tween is dropped when it fails instead of
  // complaining again in each frame.
  EXPECT_THAT(errors, ::testing::ElementsAre(::testing::HasSubstr("'Bare'")));
}

TEST_F(TweensTest, AFailingActionIsLoggedAndTheOtherTweensGoOn) {
  TweenSpec failing = scaleTo(2.f, 0.f);
  failing.onComplete = [] { throw std::runtime_error("no sound"); };
  tweens().start(*element, failing);
  TweenSpec fade;
  fade.property = TweenProperty::ImageAlpha;
  fade.duration = 0.f;
  // Started after the failing tween, so an exception that escaped from the first action could keep
  // this one from running. With zero durations both are due in the same frame.
  tweens().start(*element, fade);
  stepFrames(1);
  // The value is applied although the completion action throws.
  EXPECT_FLOAT_EQ(scaleX(), 2.f);
  EXPECT_FLOAT_EQ(image->color.a, 0.f);
  std::vector<std::string> errors;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  EXPECT_THAT(errors, ::testing::ElementsAre(::testing::AllOf(
                          ::testing::HasSubstr("completion action of a tween on 'Element'"),
                          ::testing::HasSubstr("no sound"))));
}

TEST_F(TweensTest, BadNumbersFromContentAreMadeSafe) {
  TweenSpec spec = scaleTo(2.f, std::nanf(""));
  spec.delay = -3.f;
  spec.ease = static_cast<Ease>(99);
  spec.loop = static_cast<LoopKind>(7);
  tweens().start(*element, spec);
  // One frame is enough to finish: the NaN duration acts like zero, the negative delay like none,
  // and the unknown loop kind does not repeat, or the tween would still be counted.
  stepFrames(1);
  EXPECT_FLOAT_EQ(scaleX(), 2.f);
  EXPECT_EQ(tweens().count(), 0u);
}

}  // namespace
}  // namespace hs::testing
