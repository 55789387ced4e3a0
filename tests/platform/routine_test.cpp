/*
 * Checks that coroutines started by a component advance with the engine's frames and clock, and
 * end when their object goes. Small test components count their own steps, the fixture places one
 * in a freshly loaded scene, and the tests start a routine or a delayed call, step the engine and
 * read the counters.
 */
#include <gmock/gmock.h>

#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

class Counter final : public Component {
  HS_COMPONENT(Counter)
 public:
  int steps = 0;
  std::vector<uint64_t> frames;

  Routine everyHalfSecond(bool unscaled) {
    for (;;) {
      if (unscaled)
        co_await WaitUnscaledSeconds{0.5f};
      else
        co_await WaitSeconds{0.5f};
      ++steps;
    }
  }
  Routine nextFrames(int n) {
    for (int i = 0; i < n; ++i) {
      frames.push_back(Engine::current().time().frameCount());
      co_await NextFrame{};
    }
  }
  Routine inner() {
    ++steps;
    co_await WaitSeconds{0.1f};
    ++steps;
  }
  Routine outer() {
    co_await inner();
    co_await inner();
    steps += 10;
  }
  Routine stopsItsOwnObject() {
    ++steps;
    object().setActive(false);
    co_await NextFrame{};
    ++steps;  // never reached: deactivation stopped the routine
  }
};
void Counter::Reflect(Reflector<Counter>& r) {
  r.field("steps", &Counter::steps);
}
HS_DEFINE_COMPONENT(Counter)

class Pinger final : public Component {
  HS_COMPONENT(Pinger)
 public:
  int pings = 0;
  void Ping() { ++pings; }
};
void Pinger::Reflect(Reflector<Pinger>& r) {
  // The name registered here is the one that invoke("Ping", ...) looks up; a name without an op is
  // logged instead of called.
  r.op("Ping", &Pinger::Ping);
}
HS_DEFINE_COMPONENT(Pinger)

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    loadScene([&](Scene& s) { counter = &s.createObject("C").addComponent<Counter>(); });
  }
  Counter* counter = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
  counter->startRoutine(counter->nextFrames(3));
  ASSERT_EQ(counter->frames.size(), 1u);
  stepFrames(3);
  // Frame 0 is recorded inside startRoutine, frames 1 and 2 by the first two steps; the third step
  // only lets the loop end.
  EXPECT_THAT(counter->frames, ::testing::ElementsAre(0, 1, 2));
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroWhileUnscaledGoOn) {
  Counter& unscaled = counter->object().addComponent<Counter>();
  counter->startRoutine(counter->everyHalfSecond(false));
  unscaled.startRoutine(unscaled.everyHalfSecond(true));
  stepSeconds(1.0);
  EXPECT_EQ(counter->steps, 2);
  EXPECT_EQ(unscaled.steps, 2);
  engine.time().setTimeScale(0.f);
  stepSeconds(2.0);
  EXPECT_EQ(counter->steps, 2);
  // Two steps in the first second plus 2.0 / 0.5 = 4 more while scaled time stood still.
  EXPECT_EQ(unscaled.steps, 6);
  engine.time().setTimeScale(1.f);
  stepSeconds(0.5);
  EXPECT_EQ(counter->steps, 3);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
  counter->startRoutine(counter->everyHalfSecond(false));
  counter->setEnabled(false);
  stepSeconds(0.5);
  EXPECT_EQ(counter->steps, 1);
  counter->object().setActive(false);
  counter->object().setActive(true);
  stepSeconds(1.0);
  // Reactivating the object does not revive the routine: a further second, enough for two steps,
  // leaves the count at 1.
  EXPECT_EQ(counter->steps, 1);
  counter->startRoutine(counter->everyHalfSecond(false));
  engine.destroy(counter->object());
  stepFrames(1);
  EXPECT_EQ(engine.routines().waitingCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsObjectEndsThere) {
  counter->startRoutine(counter->stopsItsOwnObject());
  stepFrames(3);
  EXPECT_EQ(counter->steps, 1);
  EXPECT_EQ(engine.routines().waitingCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
  counter->startRoutine(counter->outer());
  // Awaiting a nested routine runs it at once up to its first wait, so this step happens before
  // startRoutine returns.
  EXPECT_EQ(counter->steps, 1);
  stepSeconds(0.1);
  // One wake-up finishes the first inner (2) and starts the second (3), with no frame lost between
  // them.
  EXPECT_EQ(counter->steps, 3);
  stepSeconds(0.1);
  // The second inner's last step gives 4, then outer adds its 10.
  EXPECT_EQ(counter->steps, 14);
}

TEST_F(RoutineTest, DelayedCallRunsAfterScaledSecondsAndDiesWithItsComponent) {
  Pinger& pinger = counter->object().addComponent<Pinger>();
  pinger.invoke("Ping", 0.5f);
  pinger.invoke("Ping", 0.5f);
  stepSeconds(0.45);
  EXPECT_EQ(pinger.pings, 0);
  stepSeconds(0.1);
  // Both pending calls of the same name are kept; the second does not replace the first.
  EXPECT_EQ(pinger.pings, 2);
  pinger.invoke("Missing", 0.f);
  EXPECT_TRUE(Log::contains("no operation 'Missing'"));
  pinger.invoke("Ping", 0.2f);
  engine.destroy(counter->object());
  stepSeconds(0.5);  // gone before it was due: no call, no crash
}

}  // namespace
}  // namespace hs::testing
