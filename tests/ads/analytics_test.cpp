#include "ads/analytics.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

class AnalyticsTest : public EngineTest {
 protected:
  AnalyticsTest() { Analytics::isAnalyticsReady = false; }
  ~AnalyticsTest() override { Analytics::standInStatus = Analytics::DependencyStatus::Available; }

  // Starts an Analytics and, while its check may still be running, plays on and logs level
  // events from the frame loop; then leaves the scene, which waits for the check.
  std::vector<LogLine> startPlayAndLeave() {
    loadScene([](Scene& s) { s.createObject("Analytics").addComponent<Analytics>(); });
    for (int level = 0; level < 20; ++level) {
      Analytics::LevelStart(level);
      stepFrames(1);
      // The value is dropped: the read is here so the frame loop touches the flag while the check
      // may be setting it.
      static_cast<void>(Analytics::isAnalyticsReady.load());
    }
    loadScene([](Scene&) {}, "Empty");
    stepFrames(1);
    return Log::drain();
  }

  static int count(const std::vector<LogLine>& lines, LogLevel level, std::string_view text) {
    int n = 0;
    // The whole condition is evaluated before +=, so a matching line adds 1 and others add 0.
    for (const LogLine& l : lines) n += l.level == level && l.text.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(AnalyticsTest, TheDependencyCheckCompletesOffTheFrameLoopAndSetsTheReadyFlag) {
  const std::vector<LogLine> lines = startPlayAndLeave();
  EXPECT_TRUE(Analytics::isAnalyticsReady);
  EXPECT_EQ(count(lines, LogLevel::Info, "analytics: dependencies available"), 1);
  EXPECT_EQ(count(lines, LogLevel::Info, "analytics: level_start"), 20);
}

TEST_F(AnalyticsTest, AnUnavailableDependencyIsLoggedAndTheGameRunsOnWithoutAnalytics) {
  Analytics::standInStatus = Analytics::DependencyStatus::UnavailableMissing;
  const std::vector<LogLine> lines = startPlayAndLeave();
  EXPECT_FALSE(Analytics::isAnalyticsReady);
  EXPECT_EQ(count(lines, LogLevel::Error, "UnavailableMissing"), 1);
  EXPECT_EQ(count(lines, LogLevel::Info, "analytics: level_start"), 20) << "events do not wait";
}

}  // namespace
}  // namespace hs::testing
