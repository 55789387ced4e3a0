/*
 * Checks three small components that depend on the world outside the game: the analytics start-up,
 * the screen shown without a connection, and the promotional banners. The tests set the SDK's
 * answer or the network state, step the frames in which the component reads it, and look at the
 * result. Some of the state is static or shared and outlives a scene, so it is set or put back
 * around the tests.
 */
#include <gtest/gtest.h>

#include "ads/analytics.h"
#include "ads/check_connectivity.h"
#include "game/success_banner.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/app/application.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

class AnalyticsTest : public EngineTest {
 protected:
  // The SDK object is shared by the whole process, so a failing answer would carry over into later
  // tests.
  void TearDown() override { AnalyticsSdk::shared().answer = DependencyStatus::Available; }
  // The check finishes on a worker thread; the frame loop picks up its answer.
  void start() {
    Analytics::isAnalyticsReady = false;
    loadScene([](Scene& s) { s.createObject("Analytics").addComponent<Analytics>(); });
    stepFrames(1);
    AnalyticsSdk::shared().join();
    stepFrames(1);
  }
};

TEST_F(AnalyticsTest, ReadyOnlyWhenEveryDependencyIsAvailable) {
  start();
  EXPECT_TRUE(Analytics::isAnalyticsReady);
  // Empties the log, so the message looked for below can only come from the second start.
  Log::drain();
  AnalyticsSdk::shared().answer = DependencyStatus::UnavailableMissing;
  start();
  EXPECT_FALSE(Analytics::isAnalyticsReady);
  EXPECT_TRUE(Log::contains("UnavailableMissing"));
}

TEST_F(EngineTest, ConnectionScreenHoldsPlayUntilRetryFindsTheNetwork) {
  Application& app = Application::of(engine);
  app.setInternetReachable(false);
  SceneObject* screen = nullptr;
  CheckConnectivity* check = nullptr;
  loadScene([&](Scene& s) {
    SceneObject& root = s.createObject("Connection");
    screen = &s.createObject("Screen", &root);
    screen->setActive(false);
    check = &root.addComponent<CheckConnectivity>();
    check->Connection_Canvas = screen;
  });
  stepFrames(1);
  EXPECT_TRUE(screen->activeSelf());
  // A time scale of 0 is what holds play; stepping still works, so the retry can be handled.
  EXPECT_EQ(engine.time().timeScale(), 0.f);
  check->Restore_Connection();  // still offline: the screen stays
  stepFrames(1);
  EXPECT_TRUE(screen->activeSelf());
  app.setInternetReachable(true);
  check->Restore_Connection();
  stepFrames(1);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 1.f);
}

TEST_F(EngineTest, PromoBannersCycleAndLinkToThePictureShown) {
  // The counter is static: it carries the turn from one scene to the next, and has to start at 0
  // for the order to be known.
  SuccessBanner::BannerNo = 0;
  Application& app = Application::of(engine);
  std::vector<std::string> shown;
  // Four levels over three pictures, so the last one wraps round to "a".
  for (int level = 0; level < 4; ++level) {
    SuccessBanner* banner = nullptr;
    loadScene([&](Scene& s) {
      SceneObject& object = s.createObject("Promo");
      banner = &object.addComponent<SuccessBanner>();
      banner->BannerImage = &object.addComponent<Image>();
      banner->BannerSprites = {{"a"}, {"b"}, {"c"}};
      banner->Bannerurl = {"org.example.a", "org.example.b", "bad id&x=1"};
    });
    stepFrames(1);
    shown.push_back(banner->BannerImage->sprite.name);
    banner->BannerLink();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c", "a"}));
  // The third id is not a store identifier: refused, so three links in four.
  ASSERT_EQ(app.opened().size(), 3u);
  EXPECT_EQ(app.opened()[0], "market://details?id=org.example.a&referrer=utm_source=%20Tarvelo");
  EXPECT_EQ(app.opened()[2], "market://details?id=org.example.a&referrer=utm_source=%20Tarvelo");
  Log::drain();
}

}  // namespace
}  // namespace hs::testing
