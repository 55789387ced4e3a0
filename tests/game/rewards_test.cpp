/*
 * Exercises the rewarded-video paths of the game scene: doubling a level's coins, paying for a car
 * after a shortage, and buying a tiger by video. SetUp adds the popups and the offer to a started
 * level, and outcome() decides how the next ad ends. The tests then call GameManager's handlers
 * directly, step past the half-second video, and read the balance, the popups and the saved
 * purchase.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "game/user_selection.h"
#include "game/watch_video.h"
#include "game_scene.h"
#include "platform/ads/ad_network.h"
#include "platform/app/application.h"

namespace hs::testing {
namespace {

// The video popups of the game scene, added to the small game scene of the other tests.
class RewardsTest : public GameTest {
 protected:
  void SetUp() override {
    AdNetwork& ads = AdNetwork::of(engine);
    // No load delay and half-second videos let the one-second steps below cover a whole video and
    // its result.
    ads.outcomes.loadDelay = 0.f;
    ads.videoSeconds = 0.5f;
    ads.interstitialSeconds = 0.5f;
    startLevel(0, plainLevels(2));
    GameManager& gm = *g.gm;
    Scene& s = scene();
    gm.videoWatchPopup = &hidden(s, "VideoWatchPopup", g.popup).addComponent<Image>();
    SceneObject& result = hidden(s, "VideoWatchedPopup", g.popup);
    gm.videoWatchedPopup = &result.addComponent<Image>();
    gm.videoWatchedText = &s.createObject("Message", &result).addComponent<Text>();
    gm.videoWatchedButton = &s.createObject("CloseButton", &result).addComponent<Button>();
    gm.videoWatched = {"sprites/popups/video_watched"};
    gm.videoNotAvailble = {"sprites/popups/video_not_available"};
    SceneObject& shop = hidden(s, "UserSelection", g.popup);
    gm.userSelection = &shop.addComponent<Image>();
    offer = &shop.addComponent<UserSelection>();
    g.services.ads->InitializeAds();
    stepFrames(4);
    g.services.score->TotalCoins(100);
  }
  void TearDown() override {
    // These callbacks are static, so they outlive the scene and would otherwise carry over into
    // the next test.
    WatchVideo::currentVideoWatchedCallback = WatchVideo::currentVideoNotWatchedCallback = {};
    GameTest::TearDown();
  }
  void outcome(const std::string& spec) {
    AdNetwork& ads = AdNetwork::of(engine);
    // parse returns its complaint as text, so an empty string means the spec was understood.
    ASSERT_EQ(AdOutcomes::parse(spec, ads.outcomes), "");
    // Application keeps its own network state, so an offline outcome has to be passed on to it as
    // well.
    Application::of(engine).setInternetReachable(ads.outcomes.online);
    // What was loaded before goes: each case starts from what its outcome loads.
    g.services.ads->LoadRewardedAd();
    g.services.ads->LoadRewardedInterstitialAd();
    stepFrames(3);
  }
  bool resultShown() const { return g.gm->videoWatchedPopup->object().activeSelf(); }
  UserSelection* offer = nullptr;
};

struct DoubleCase {
  const char* outcome;
  int coins;           // after the video, before the success panel's buttons
  bool resultPopup;    // "Try Again Later."
  bool successAtOnce;  // the success panel follows without a tap
  int earned;          // what the success panel says the level paid
};

TEST_F(RewardsTest, DoublingTheLevelCoinsAlwaysLeadsToTheSuccessPanel) {
  const int levelCoins = g.services.score->levelCoins;
  // With levelCoins at 50, a watched video would take 100 to 200 and the panel would say +150: the
  // level's own 50, not yet in the balance, plus 100 from the video. A closed video pays nothing
  // extra but still opens the panel at once; no fill or no network goes through the result popup
  // first.
  for (const DoubleCase& c :
       {DoubleCase{"fill,watched,online", 100 + 2 * levelCoins, false, true, 3 * levelCoins},
        DoubleCase{"nofill,online", 100, true, false, levelCoins},
        DoubleCase{"fill,closed,online", 100, false, true, levelCoins},
        DoubleCase{"fill,offline", 100, true, false, levelCoins}}) {
    SCOPED_TRACE(c.outcome);
    outcome(c.outcome);
    // All cases share one scene, so the balance and both panels are put back before each run.
    g.services.score->TotalCoins(100);
    g.gm->win = true;
    g.win->setActive(false);
    g.prewin->setActive(true);
    g.gm->DoubleScoreReward();
    EXPECT_FALSE(g.prewin->activeSelf());
    stepSeconds(1.0);
    EXPECT_EQ(g.services.score->coins, c.coins);
    EXPECT_EQ(resultShown(), c.resultPopup);
    if (c.resultPopup) {
      EXPECT_EQ(g.gm->videoWatchedText->text, "Try Again Later.");
      g.gm->VideoWatchedButtonPressed();
    }
    EXPECT_EQ(g.win->activeSelf(), true) << (c.successAtOnce ? "at once" : "after the popup");
    EXPECT_EQ(g.winCoins->text, fmt::format("+{} coins", c.earned));
    EXPECT_FALSE(resultShown());
  }
}

TEST_F(RewardsTest, BuyingTheCarWithCoinsOrAfterAShortageVideo) {
  offer->car = true;
  // Short by exactly freeCoins: the 100 in hand cannot pay, one video makes up the difference, and
  // the second try leaves 0.
  offer->carPrice = 100 + g.services.score->freeCoins;
  offer->carNum = 3;
  outcome("fill,watched,online");
  g.gm->CarBuy(true);  // short: the video popup, the offer stays
  EXPECT_TRUE(g.gm->carPurchase);
  EXPECT_TRUE(g.gm->videoWatchPopup->object().activeSelf());
  g.gm->VideoWatch();
  stepSeconds(1.0);
  EXPECT_EQ(g.services.score->coins, 100 + g.services.score->freeCoins);
  EXPECT_EQ(g.gm->videoWatchedText->text,
            "You got " + std::to_string(g.services.score->freeCoins) + " coins.");
  // Closing the popup ends the shortage purchase without buying anything; the car has to be chosen
  // again.
  g.gm->VideoWatchedButtonPressed();
  EXPECT_FALSE(g.gm->carPurchase);
  EXPECT_FALSE(resultShown());
  EXPECT_TRUE(offer->car) << "the offer is still open to buy again";

  g.gm->CarBuy(true);  // exactly enough now
  EXPECT_EQ(g.services.score->coins, 0);
  EXPECT_EQ(settings().getInt("Car", 0), 3);
}

TEST_F(RewardsTest, AVideoPurchaseRunsOnceAndOnlyWhileItsOfferIsOpen) {
  outcome("fill,watched,online");
  offer->tiger = true;
  offer->tigerNum = 2;
  g.gm->TigerBuy(false);
  stepSeconds(1.0);
  EXPECT_EQ(g.gm->videoWatchedText->text, "Congratulations! You have bought the tiger.");
  // The congratulation is already on screen, but with the flag off when the popup closes nothing
  // may be saved, so Tiger stays 0.
  offer->tiger = false;  // the offer closed before the popup did
  g.gm->VideoWatchedButtonPressed();
  EXPECT_EQ(settings().getInt("Tiger", 0), 0);
  stepSeconds(1.5);  // the panel's closing

  // A later, plain result popup does not run the old purchase again.
  offer->tiger = true;
  // With the offer open again, only a purchase left over from the first popup could save tiger 2
  // here.
  g.gm->VideoWatch();
  stepSeconds(1.0);
  g.gm->VideoWatchedButtonPressed();
  EXPECT_EQ(settings().getInt("Tiger", 0), 0);
  EXPECT_TRUE(offer->tiger);
}

}  // namespace
}  // namespace hs::testing
