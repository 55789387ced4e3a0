/*
 * Runs the ad component against an ad network whose fills, load delay and closing the tests
 * choose. The fixture makes loads immediate and ads half a second long, then creates one
 * AdManagement. Most tests initialize it, step a few frames so that loads can arrive, ask for an
 * ad and look at what the network is showing. Asking with nothing loaded shows nothing and at most
 * starts a load, so frames have to pass before asking again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

#include "ads/ad_management.h"
#include "platform/ads/ad_network.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

// `parse` returns an error text, empty on success. Entries apply from left to right: "nofill"
// turns the kinds off, then "rewarded=fill" turns one back on. A space after a comma is accepted,
// and "delay=1e9" is a number but still refused as out of range.
TEST(AdOutcomesTest, ReadsTheSettingInOrderAndRefusesNonsense) {
  AdOutcomes o;
  ASSERT_EQ(AdOutcomes::parse("nofill, rewarded=fill,closed,delay=0,offline", o), "");
  EXPECT_FALSE(o.fills(AdKind::Interstitial));
  EXPECT_TRUE(o.fills(AdKind::Rewarded));
  EXPECT_EQ(o.video, VideoEnd::ClosedEarly);
  EXPECT_EQ(o.loadDelay, 0.f);
  EXPECT_FALSE(o.online);
  for (const char* bad : {"sometimes", "delay=-1", "delay=abc", "delay=1e9", "rewarded=maybe"}) {
    AdOutcomes kept;
    EXPECT_NE(AdOutcomes::parse(bad, kept), "") << bad;
    EXPECT_TRUE(kept.fills(AdKind::Rewarded)) << "a bad setting changes nothing: " << bad;
  }
}

class AdManagementTest : public EngineTest {
 protected:
  void SetUp() override {
    // Set before the scene exists, so the very first loads already follow them.
    network().outcomes.loadDelay = 0.f;
    network().interstitialSeconds = 0.5f;
    network().videoSeconds = 0.5f;
    loadScene([&](Scene& s) { ads = &s.createObject("Ads").addComponent<AdManagement>(); });
    stepFrames(1);
  }
  // The instance is static and would outlive this test's scene, so the next test would start with
  // a stale one.
  void TearDown() override { AdManagement::instance.reset(); }
  AdNetwork& network() { return AdNetwork::of(engine); }
  Application& app() { return Application::of(engine); }
  void initialized() {
    ads->InitializeAds();
    // Even with a load delay of 0, an ad is ready only after some frames have been stepped.
    stepFrames(4);
  }
  AdManagement* ads = nullptr;
};

// The first request made online only initializes; nothing can be loaded in that same call, so
// nothing is shown. Offline, not even that happens.
TEST_F(AdManagementTest, StartedOfflineTheFirstShowOnlyInitializesALaterOneShows) {
  app().setInternetReachable(false);
  ads->CheckGameStatus();
  ads->ShowInterstitial();
  EXPECT_FALSE(ads->isAdInitialized);
  app().setInternetReachable(true);
  ads->ShowInterstitial();
  EXPECT_TRUE(ads->isAdInitialized);
  EXPECT_EQ(network().showing(), nullptr);
  stepFrames(4);
  ads->ShowInterstitial();
  ASSERT_NE(network().showing(), nullptr);
  EXPECT_EQ(network().showing()->unit(), AdManagement::_interstitialAdHighId);
}

TEST_F(AdManagementTest, AClosedInterstitialIsReplacedAndShownNextTime) {
  initialized();
  ads->ShowInterstitial();
  ASSERT_NE(network().showing(), nullptr);
  // Counted while the ad is up, so the one load more below is the replacement asked for after it
  // closed.
  const int loads = network().loadCount(AdKind::Interstitial);
  stepSeconds(1.0);  // closes by itself, then the slot reloads
  EXPECT_EQ(network().showing(), nullptr);
  EXPECT_EQ(network().loadCount(AdKind::Interstitial), loads + 1);
  ads->ShowInterstitial();
  EXPECT_EQ(network().shownCount(AdKind::Interstitial), 2);
}

TEST_F(AdManagementTest, LevelCompleteFallsBackToTheSecondaryVideo) {
  // Refused before initializing, so the level-complete call finds no interstitial and has to use
  // the other kind.
  network().outcomes.setFill(AdKind::Interstitial, false);
  initialized();
  ads->Add1();
  ASSERT_NE(network().showing(), nullptr);
  EXPECT_EQ(network().showing()->kind(), AdKind::Secondary);
}

TEST_F(AdManagementTest, AFailedLoadIsAskedForAgainAtTheNextShow) {
  network().outcomes.setFill(AdKind::Interstitial, false);
  initialized();
  ads->ShowInterstitial();
  EXPECT_EQ(network().showing(), nullptr);
  network().outcomes.setFill(AdKind::Interstitial, true);
  ads->ShowInterstitial();  // asks again for the ones that failed
  EXPECT_EQ(network().showing(), nullptr);
  stepFrames(3);
  ads->ShowInterstitial();
  EXPECT_NE(network().showing(), nullptr);
}

TEST_F(AdManagementTest, AnAppOpenAdOlderThanFourHoursIsNotShownButReplaced) {
  initialized();
  const auto now = std::chrono::system_clock::now();
  // Only the clock jumps; no frames pass. The ad loaded during `initialized` is now five hours
  // old, while its replacement is loaded under the new clock and so counts as fresh.
  engine.time().setClock(now + std::chrono::hours(5));
  const int loads = network().loadCount(AdKind::AppOpen);
  ads->ShowAppOpenAd();
  EXPECT_EQ(network().showing(), nullptr);
  EXPECT_EQ(network().loadCount(AdKind::AppOpen), loads + 1);
  stepFrames(3);
  ads->ShowAppOpenAd();
  EXPECT_NE(network().showing(), nullptr);
}

// The small and the large banner take turns: showing the settings banner hides the small one,
// hiding it brings the small one back. Before initialization a hide call creates no banner, so the
// pointer is still null.
TEST_F(AdManagementTest, BannersFollowTheScreensAndHideBeforeStartOnlyInitializes) {
  ads->HideSettingBanner();
  EXPECT_TRUE(ads->isAdInitialized);
  EXPECT_EQ(ads->_bannerViewSmall, nullptr);
  stepFrames(4);
  ads->ShowSmallBanner();
  ads->ShowSettingBanner();
  EXPECT_FALSE(ads->_bannerViewSmall->visible());
  EXPECT_TRUE(ads->_bannerViewLarge->visible());
  ads->HideSettingBanner();
  EXPECT_TRUE(ads->_bannerViewSmall->visible());
  EXPECT_FALSE(ads->_bannerViewLarge->visible());
  EXPECT_EQ(network().visibleBanners().size(), 1u);
}

TEST_F(AdManagementTest, APersonAnswersTheConsentFormAndEitherAnswerLeadsToTheAds) {
  // Keeps the form up until a button is clicked.
  network().closesByItself = false;
  ads->_consentController->consentRequired = true;
  for (const char* button : {"DeclineButton", "AcceptButton"}) {
    SCOPED_TRACE(button);
    ads->CheckGameStatus();
    ads->CheckGameStatus();  // asked again while the form is up: still one form
    stepFrames(2);
    ASSERT_EQ(engine.persistentScene().findAll("ConsentCard").size(), 1u);
    SceneObject* pressed =
        engine.persistentScene().find(std::string("ConsentCard/Panel/") + button);
    ASSERT_NE(pressed, nullptr);
    // Checked only in the first round: after it, both flags are already true and stay so while the
    // form is up again. Declining comes first because it leaves the form to be asked again,
    // whereas accepting ends it.
    if (std::string_view(button) == "DeclineButton") {
      EXPECT_FALSE(ads->_consentController->IsConsentGatheringComplete());
      EXPECT_FALSE(ads->isAdInitialized) << "the ads wait for the person's answer";
    }
    ASSERT_TRUE(pressed->getComponent<Button>()->click());
    stepFrames(2);
    EXPECT_EQ(engine.persistentScene().find("ConsentCard"), nullptr);
    EXPECT_TRUE(ads->_consentController->IsConsentGatheringComplete());
    EXPECT_TRUE(ads->isAdInitialized);
  }
  EXPECT_EQ(ads->_consentController->ConsentState(), ConsentStatus::Obtained);
  // Obtained once, the form is not asked again.
  ads->CheckGameStatus();
  stepFrames(2);
  EXPECT_EQ(engine.persistentScene().find("ConsentCard"), nullptr);
}

TEST_F(AdManagementTest, TheTimeKeyUnpausesOnlyWithDevelopmentKeys) {
  for (const bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    app().setDevelopmentKeys(dev);
    engine.time().setTimeScale(0.f);
    engine.input().setKey("t", true);
    stepFrames(2);
    // Released each round, so that the second round sees a new press. The first leaves the time
    // scale at 0, the second sets it to 1.
    engine.input().setKey("t", false);
    EXPECT_EQ(engine.time().timeScale(), dev ? 1.f : 0.f);
  }
}

}  // namespace
}  // namespace hs::testing
