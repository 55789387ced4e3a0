/*
 * Checks how the engine swaps scenes: at the end of a frame, over several frames with progress, or
 * not at all when the new scene cannot be built. The fixture registers three named scene sources,
 * two that build objects and one that reports an error and returns false, and the tests load by
 * those names and look at what is active afterwards.
 */
#include <gmock/gmock.h>

#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

class Marker final : public Component {
  HS_COMPONENT(Marker)
 public:
  // Static, so it outlives a test and its engine; the fixture's constructor sets it back to zero.
  static inline int destroyed = 0;
  void OnDestroyed() override { ++destroyed; }
};
void Marker::Reflect(Reflector<Marker>&) {}
HS_DEFINE_COMPONENT(Marker)

class SceneLoadingTest : public EngineTest {
 protected:
  SceneLoadingTest() {
    Marker::destroyed = 0;
    engine.addSceneSource("First", [](Scene& s, Diagnostics&) {
      s.createObject("Local").addComponent<Marker>();
      s.createObject("Keeper").addComponent<Marker>();
      return true;
    });
    engine.addSceneSource("Second", [](Scene& s, Diagnostics&) {
      s.createObject("Other");
      return true;
    });
    engine.addSceneSource("Broken", [](Scene&, Diagnostics& d) {
      d.error("Broken.json: Root: Thing.field: expected int, found string");
      return false;
    });
  }
};

TEST_F(SceneLoadingTest, SynchronousLoadSwitchesAtTheEndOfTheFrameAndKeepsSurvivors) {
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow("First", diag));
  engine.keepAcrossLoads(*engine.find("Keeper"));
  engine.loadScene("Second");
  EXPECT_EQ(engine.activeSceneName(), "First");
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "Second");
  EXPECT_EQ(engine.find("Local"), nullptr);
  ASSERT_NE(engine.find("Keeper"), nullptr);
  EXPECT_TRUE(engine.find("Keeper")->activeInHierarchy());
  // Only the Marker on Local was destroyed; the one on Keeper moved on with its object.
  EXPECT_EQ(Marker::destroyed, 1);
}

TEST_F(SceneLoadingTest, AsynchronousLoadReportsProgressThenReplacesTheScene) {
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow("First", diag));
  auto op = engine.loadSceneAsync("Second");
  EXPECT_FALSE(op->isDone);
  stepFrames(1);
  // The first frame stops at 0.9 with the old scene still active; the switch itself takes the
  // second frame.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(engine.activeSceneName(), "First");
  stepFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(engine.activeSceneName(), "Second");
}

TEST_F(SceneLoadingTest, ABrokenSceneIsRefusedWithItsReasonsAndPlayGoesOn) {
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow("First", diag));
  // Empties the log first, so the message matched below comes from the refused load.
  Log::drain();
  engine.loadScene("Broken");
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "First");
  EXPECT_TRUE(Log::contains("expected int, found string"));
  auto op = engine.loadSceneAsync("Nowhere");
  stepFrames(2);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(Log::contains("no scene named 'Nowhere'"));
  EXPECT_EQ(engine.activeSceneName(), "First");
}

}  // namespace
}  // namespace hs::testing
