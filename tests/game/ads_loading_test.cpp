/*
 * Steps the engine through an ad break panel and then through the loading scene, checking after
 * chosen delays what is shown, filled, logged or loaded. The first fixture builds the panel into a
 * scene and measures delays on the unscaled clock, because the panel must keep its timing while
 * play is stopped. The second builds a loading screen on request, with or without the coin counter
 * and ads, and samples its bar late in the frame into a list. Those samples let a test judge the
 * bar after the loading scene is gone.
 */
#include <gmock/gmock.h>

#include "frontend/loading_script.h"
#include "game_scene.h"

namespace hs::testing {
namespace {

class AdLoadTest : public GameTest {
 protected:
  void SetUp() override {
    loadScene([&](Scene& s) { addAdLoad(s, panel); }, "MainMenu");
  }
  // Steps whole frames until the unscaled clock has moved on by the given time. The scaled clock
  // would stand still at time scale 0 and the loop would not end. The 1e-9 margin keeps rounding
  // from adding a frame.
  void stepUnscaled(double seconds) {
    const double until = engine.time().unscaledTime() + seconds;
    while (engine.time().unscaledTime() + 1e-9 < until) engine.step();
  }
  Services panel;
};

TEST_F(AdLoadTest, CreatedPanelIsCurrentHiddenAndSurvivesLoads) {
  EXPECT_EQ(AdLoad::Instance.get(), panel.adLoad);
  EXPECT_FALSE(panel.adCanvas->activeSelf());
  // The second scene is empty, so an instance found afterwards can only be the panel that outlived
  // the load.
  loadScene([](Scene&) {}, "Other");
  EXPECT_EQ(AdLoad::Instance.get(), panel.adLoad);
}

TEST_F(AdLoadTest, DefaultsEmptyOneSecondFillOneSecondFullOneSecondThenComplete) {
  // The same timings must hold at time scale 0, as when a pause or settings panel has stopped
  // play.
  for (float timeScale : {1.f, 0.f}) {
    SCOPED_TRACE(timeScale);
    engine.time().setTimeScale(timeScale);
    int completed = 0;
    panel.adLoad->ShowPanel([&] { ++completed; });
    EXPECT_TRUE(panel.adCanvas->activeSelf());
    EXPECT_EQ(panel.adFiller->fillAmount(), 0.f);
    stepUnscaled(0.95);
    EXPECT_EQ(panel.adFiller->fillAmount(), 0.f);
    stepUnscaled(0.55);  // 1.5 s
    EXPECT_NEAR(panel.adFiller->fillAmount(), 0.5f, 0.05f);
    stepUnscaled(0.55);  // 2.05 s
    EXPECT_NEAR(panel.adFiller->fillAmount(), 1.f, 1e-4f);
    stepUnscaled(0.88);  // 2.93 s
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(panel.adCanvas->activeSelf());
    EXPECT_NEAR(panel.adFiller->fillAmount(), 1.f, 1e-4f);
    // About 3.03 s in total, just past the third second: the panel closes, reports once and
    // empties its bar for the next use.
    stepUnscaled(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(panel.adCanvas->activeSelf());
    EXPECT_EQ(panel.adFiller->fillAmount(), 0.f);
    stepUnscaled(3.0);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(AdLoadTest, TwoCallsRunTwoCompletionsAndTheFirstHidesThePanel) {
  int first = 0, second = 0;
  panel.adLoad->ShowPanel([&] { ++first; });
  stepUnscaled(0.5);
  panel.adLoad->ShowPanel([&] { ++second; });
  // Now 3.05 s after the first call but 2.55 s after the second. The first run ends and hides the
  // panel while the second is still counting; that one reports 0.5 s later.
  stepUnscaled(2.55);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(panel.adCanvas->activeSelf());
  stepUnscaled(0.5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  panel.adLoad->ShowPanel();  // no completion: the panel simply closes
  stepUnscaled(3.1);
  EXPECT_FALSE(panel.adCanvas->activeSelf());
}

TEST_F(AdLoadTest, NewerPanelReplacesTheOlderWhoseCompletionNeverRuns) {
  int completed = 0;
  panel.adLoad->ShowPanel([&] { ++completed; });
  stepUnscaled(1.0);
  // A handle can be asked whether its object is gone, which the raw pointer in `panel` cannot.
  Handle<AdLoad> older(panel.adLoad);
  Services newer;
  loadScene([&](Scene& s) { addAdLoad(s, newer, "NewAdBreak"); }, "LevelSelector");
  stepFrames(1);
  EXPECT_TRUE(older.empty());
  EXPECT_EQ(AdLoad::Instance.get(), newer.adLoad);
  // Four seconds since ShowPanel, beyond the three a run takes, so a surviving run would have
  // reported by now.
  stepUnscaled(3.0);
  EXPECT_EQ(completed, 0);
}

// ---- the loading scene -------------------------------------------------------------------------

class LoadingTest : public GameTest {
 protected:
  LoadingTest() {
    // The bar as the frame leaves it, seen even in the frame whose end replaces the scene.
    engine.addSystem(FramePhase::LateSystems, [this] {
      if (Image* bar = filler.get()) fills.push_back(bar->fillAmount());
    });
  }
  void loadLoadingScene(std::string target, bool withServices) {
    // Objects kept across loads would otherwise reach the next case of a loop along with the new
    // ones.
    for (SceneObject* root : engine.persistentScene().roots()) Lifecycle::destroyNow(*root);
    fills.clear();
    loadScene(
        [&](Scene& s) {
          if (withServices) {
            addScoreManager(s, services);
            services.ads = &s.createObject("Ads").addComponent<AdManagement>();
          }
          SceneObject& screen = s.createObject("LoadingScreen");
          SceneObject& bar = s.createObject("Bar", &screen);
          filler = &bar.addComponent<Image>();
          filler->setFillAmount(0.f);
          loader = &s.createObject("Loader").addComponent<LoadingScript>();
          loader->loadingObj = &screen;
          loader->loadingFiller = &bar;
          loader->sceneToLoad = target;
        },
        "Loading");
  }
  Services services;
  Handle<Image> filler;
  std::vector<float> fills;
  LoadingScript* loader = nullptr;
};

TEST_F(LoadingTest, GameSceneGetsTheOneSecondWaitAndTheLoadingInterstitial) {
  struct Case {
    std::string target;
    bool interstitial;
  };
  for (const Case& c : {Case{"MainScene", true}, Case{"MainMenu", false}}) {
    SCOPED_TRACE(c.target);
    // Emptied so that the log checks below see this case's lines and not those of the case before.
    Log::drain();
    loadLoadingScene(c.target, true);
    engine.time().setTimeScale(0.f);  // left over from a paused scene
    stepFrames(1);
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_FALSE(services.coinsBar->activeSelf());
    EXPECT_TRUE(Log::contains("ad: small banner hidden, loading banner shown"));
    if (c.interstitial) {
      stepSeconds(0.95);
      EXPECT_EQ(engine.activeSceneName(), "Loading");
      EXPECT_FALSE(Log::contains("ad: loading interstitial requested"));
    }
    // The last frames of the wait and of the load are not counted exactly; ten is the limit, so a
    // load that hangs fails the next check instead of looping forever.
    for (int i = 0; i < 10 && engine.activeSceneName() == "Loading"; ++i) stepFrames(1);
    EXPECT_EQ(engine.activeSceneName(), c.target);
    // The bar jumps from 0.9 to full while the engine finishes the load.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back(), 1.f);
    EXPECT_THAT(fills, ::testing::Each(::testing::AnyOf(0.f, 1.f)));
    EXPECT_EQ(Log::contains("ad: loading interstitial requested"), c.interstitial);
    EXPECT_TRUE(Log::contains("ad: loading banner hidden, small banner shown"));
  }
}

TEST_F(LoadingTest, LoadsWithoutCoinCounterOrAds) {
  loadLoadingScene("MainMenu", false);
  stepFrames(5);
  EXPECT_EQ(engine.activeSceneName(), "MainMenu");
}

TEST_F(LoadingTest, UnknownSceneIsReportedAndTheScreenStays) {
  errorsExpected = true;
  loadLoadingScene("NoSuchScene", false);
  stepFrames(5);
  EXPECT_EQ(engine.activeSceneName(), "Loading");
  EXPECT_TRUE(Log::contains("loading 'NoSuchScene' failed"));
}

}  // namespace
}  // namespace hs::testing
