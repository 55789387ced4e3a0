// The front end of the game's own content through the automation driver: the boot scene, the
// main menu with its daily rewards, the level selector and the way into and out of a level.

#include <gtest/gtest.h>

#include <string>

#include "content_play.h"
#include "platform/ads/ad_network.h"
#include "platform/app/application.h"
#include "platform/audio/audio_backend.h"

namespace hs::testing {
namespace {

constexpr const char* kSplashScreen = "BootCanvas/SplashScreen";
constexpr const char* kConsentScreen = "BootCanvas/ConsentScreen";
constexpr const char* kRewards = "OtherCanvas/RewardsPanel";
constexpr const char* kSuccess = "OtherCanvas/SuccessPanel";
constexpr const char* kGrid = "SelectorCanvas/LevelScreen/Grid/Level";

class FrontEndTest : public ContentPlayTest {
 protected:
  FrontEndTest() {
    auto backend = std::make_unique<RecordingAudioBackend>();
    audio = backend.get();
    engine.setAudio(std::move(backend));
  }
  int clicks() const {
    int n = 0;
    for (const auto& e : audio->events)
      if (e.kind == AudioBackend::Event::OneShot && e.clip == "sounds/fx/click") ++n;
    return n;
  }
  RecordingAudioBackend* audio = nullptr;
  int saved(const std::string& key) {
    return send({{"cmd", "prefs"}, {"op", "get"}, {"key", key}, {"type", "int"}})
        .value("value", -1);
  }
  void save(const std::string& key, int value) {
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", key}, {"type", "int"}, {"value", value}});
  }
  void date(const std::string& day) { send({{"cmd", "date"}, {"value", day}}); }
  void waitScene(const std::string& scene, double timeout = 15) {
    send({{"cmd", "wait"}, {"scene", scene}, {"timeout", timeout}});
    send({{"cmd", "step"}});  // the scene's first frame starts its components
  }
  void load(const std::string& scene) {
    send({{"cmd", "load"}, {"scene", scene}});
    send({{"cmd", "step"}});
  }
  void adOutcomes(const std::string& spec) {
    ASSERT_EQ(AdOutcomes::parse(spec, AdNetwork::of(engine).outcomes), "");
  }
  bool interactable(const std::string& path) { return get(path, "Button", "interactable"); }
  // The days whose button can be tapped.
  std::vector<int> openDays() {
    std::vector<int> days;
    for (int day = 1; day <= 7; ++day)
      if (interactable(std::string(kRewards) + "/Day" + std::to_string(day))) days.push_back(day);
    return days;
  }
  void TearDown() override {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(FrontEndTest, FromTheFirstScreenThroughALevelAndBackToTheMenu) {
  adOutcomes("fill,watched");
  date("2026-12-31");
  load("Splash");
  // No consent needed: the splash bar runs at once and leads to the menu in about 11.8 s.
  EXPECT_TRUE(shown(kSplashScreen));
  EXPECT_FALSE(shown(kConsentScreen));
  const json menu = send({{"cmd", "wait"}, {"scene", "MainMenu"}, {"timeout", 15}});
  EXPECT_NEAR(menu["waited"].get<double>(), 1 / 0.085, 0.1);
  send({{"cmd", "step"}});

  // A first start ever: the first day's reward is due at once, and only that day's.
  EXPECT_TRUE(shown(kRewards));
  EXPECT_EQ(openDays(), std::vector<int>{1});
  const std::string ring = std::string(kRewards) + "/Day1/Glow";
  EXPECT_TRUE(get(ring, "ScaleAnimation", "enabled")) << "the due day pulses";
  click(std::string(kRewards) + "/Day1");
  EXPECT_FALSE(get(ring, "ScaleAnimation", "enabled")) << "a paid day stops pulsing";
  EXPECT_EQ(get(std::string(kSuccess) + "/Message", "Text", "text"), "You Got 50 Coins.");
  EXPECT_EQ(saved("Coins"), 50);
  EXPECT_EQ(saved("CollectedDay"), 1);
  EXPECT_EQ(saved("NextDay"), 366);

  // Doubled by a video (once the splash's app-open ad is off the screen): the day pays twice,
  // the gift stays the single amount.
  waitFor("AdCard/Panel", false, 10);
  click(std::string(kSuccess) + "/DoubleButton");
  waitFor("OtherCanvas/VideoWatchedPopup", true, 30);
  EXPECT_EQ(get("OtherCanvas/VideoWatchedPopup/Message", "Text", "text"),
            "Your Daily Rewards have been doubled.");
  EXPECT_EQ(saved("Coins"), 100);
  EXPECT_EQ(saved("GiftCoins"), 50);
  click("OtherCanvas/VideoWatchedPopup/CloseButton");
  EXPECT_TRUE(shown("MainCanvas"));
  EXPECT_FALSE(shown("OtherCanvas"));

  // Play, behind the ad break, opens the mode screen; the story mode the level grid.
  click("MainCanvas/PlayButton");
  waitScene("LevelSelector");
  click("SelectorCanvas/ModeScreen/StoryButton");
  waitFor("SelectorCanvas/LevelScreen");
  EXPECT_FALSE(shown("SelectorCanvas/ModeScreen"));
  EXPECT_FALSE(interactable(std::string(kGrid) + "2"));
  EXPECT_TRUE(get(std::string(kGrid) + "1", "ScaleAnimation", "enabled"))
      << "the next level pulses";
  EXPECT_FALSE(get(std::string(kGrid) + "2", "ScaleAnimation", "enabled"));
  send({{"cmd", "call"}, {"component", "CLManager"}, {"method", "LevelSelect"}, {"arg", 1}});
  EXPECT_FALSE(send({{"cmd", "prefs"}, {"op", "has"}, {"key", "Level"}})["value"]);
  click(std::string(kGrid) + "1");
  waitScene("Loading", 1);
  waitScene("MainScene");
  EXPECT_EQ(get("GameController", "GameManager", "levelID"), 0);

  // A completed level goes on to the next one; home from its success panel leads to the menu.
  send({{"cmd", "call"}, {"component", "GameManager"}, {"method", "NextLevel"}});
  waitScene("Loading", 1);
  waitScene("MainScene");
  EXPECT_EQ(get("GameController", "GameManager", "levelID"), 1);
  send({{"cmd", "call"}, {"component", "GameManager"}, {"method", "HomeSuccess"}});
  waitScene("MainMenu", 5);
  EXPECT_EQ(saved("SavedLevel"), 2);
  EXPECT_EQ(saved("Coins"), 200);
  // The same day again: no calendar.
  EXPECT_FALSE(shown(kRewards));
  EXPECT_TRUE(shown("MainCanvas"));

  // The new year: the next day of the calendar is due, though "NextDay" (366) is past day 1.
  date("2027-01-01");
  load("MainMenu");
  EXPECT_EQ(openDays(), std::vector<int>{2});

  // The grid now has the first three levels open, the third marked.
  load("LevelSelector");
  click("SelectorCanvas/ModeScreen/StoryButton");
  waitFor("SelectorCanvas/LevelScreen");
  for (int level = 1; level <= 4; ++level)
    EXPECT_EQ(interactable(kGrid + std::to_string(level)), level <= 3) << level;
  EXPECT_TRUE(shown(std::string(kGrid) + "3/Glow"));
  EXPECT_FALSE(shown(std::string(kGrid) + "2/Glow"));
  EXPECT_EQ(get(std::string(kGrid) + "2", "Image", "sprite"), "sprites/menu/level_open");
  EXPECT_EQ(get(std::string(kGrid) + "4", "Image", "sprite"), "sprites/menu/level_locked");
}

TEST_F(FrontEndTest, ConsentAskedHoldsTheSplashBarAndHomeFromPauseReturnsToTheBoot) {
  send({{"cmd", "load"}, {"scene", "Splash"}});
  send({{"cmd", "set"},
        {"component", "ConsentController"},
        {"field", "consentRequired"},
        {"value", true}});
  send({{"cmd", "set"},
        {"component", "ConsentController"},
        {"field", "answerDelay"},
        {"value", 2.0}});
  send({{"cmd", "step"}});
  EXPECT_TRUE(shown(kConsentScreen));
  EXPECT_FALSE(shown(kSplashScreen));
  const json answered = waitFor(kSplashScreen, true, 5);
  EXPECT_NEAR(answered["waited"].get<double>(), 2.0, 0.05);
  EXPECT_FALSE(shown(kConsentScreen));

  // From the game scene's pause panel, home is the boot scene; consent given stays given.
  save("Level", 0);
  load("MainScene");
  waitFor("PopupCanvas/Instruction/OkButton");
  click("PopupCanvas/Instruction/OkButton");
  click("MainCanvas/PauseButton");
  waitFor("PopupCanvas/Pause", true, 5);
  click("PopupCanvas/Pause/HomeButton");
  waitScene("Splash", 1);
  EXPECT_TRUE(shown(kSplashScreen));
  EXPECT_FALSE(shown(kConsentScreen));
  waitScene("MainMenu");
  // Consent gathered: the menu offers its options.
  EXPECT_TRUE(interactable("MainCanvas/ConsentButton"));
}

TEST_F(FrontEndTest, SavedProgressOutOfRangeNeverReachesPastTheGridOrTheCalendar) {
  struct Case {
    int savedLevel;
    int open;    // levels 1..open can be tapped
    int marked;  // the ringed level, 0 for none
  };
  for (const Case& c :
       {Case{-5, 1, 1}, Case{0, 1, 1}, Case{3, 4, 4}, Case{20, 20, 0}, Case{9999, 20, 0}}) {
    save("SavedLevel", c.savedLevel);
    load("LevelSelector");
    for (int level = 1; level <= 20; ++level) {
      const std::string button = kGrid + std::to_string(level);
      EXPECT_EQ(interactable(button), level <= c.open) << c.savedLevel << " " << level;
      EXPECT_EQ(object(button + "/Glow")["active"], level == c.marked)
          << c.savedLevel << " " << level;
    }
  }
  date("2026-06-01");
  for (const int collected : {-3, 7, 12345}) {
    save("CollectedDay", collected);
    save("NextDay", 1);
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", "NextDate"}, {"type", "int"}, {"value", 0}});
    load("MainMenu");
    EXPECT_EQ(openDays(), std::vector<int>{1}) << collected;
    EXPECT_EQ(saved("CollectedDay"), 0);
  }
}

TEST_F(FrontEndTest, TheRatingPromptAfterTheFifthLevelTakesThreeOrFourStars) {
  struct Case {
    int stars;
    bool storeOpened;
  };
  for (const Case& c : {Case{3, false}, Case{4, true}}) {
    send({{"cmd", "prefs"}, {"op", "set"}, {"key", "Rated"}, {"type", "int"}, {"value", 0}});
    save("Level", 4);
    load("MainScene");
    const size_t linksBefore = Application::of(engine).opened().size();
    send({{"cmd", "call"}, {"component", "GameManager"}, {"method", "LevelComplete"}});
    waitFor("RateUsCanvas", true, 2);
    EXPECT_FALSE(interactable("RateUsCanvas/StarPanel/SubmitButton"));
    click("RateUsCanvas/StarPanel/StarButton5");
    click("RateUsCanvas/StarPanel/StarButton" + std::to_string(c.stars));
    for (int star = 1; star <= 5; ++star)
      EXPECT_EQ(shown("RateUsCanvas/StarPanel/StarButton" + std::to_string(star) + "/Lit"),
                star <= c.stars);
    click("RateUsCanvas/StarPanel/SubmitButton");
    EXPECT_EQ(Application::of(engine).opened().size() > linksBefore, c.storeOpened) << c.stars;
    EXPECT_EQ(saved("Rated"), 1);
    click("RateUsCanvas/FeedbackPanel/CloseButton");
    // The level's ending goes on to the pre-win popup.
    waitFor("PopupCanvas/Prewin", true, 10);
    EXPECT_FALSE(shown("RateUsCanvas"));
  }
}

TEST_F(FrontEndTest, TheSoundChoiceIsRestoredAtStartAndKeptByTheSettingsPanel) {
  send(
      {{"cmd", "prefs"}, {"op", "set"}, {"key", "MusicOnPref"}, {"type", "float"}, {"value", 0.2}});
  save("SoundOnPref", 0);
  date("2026-06-01");
  save("NextDay", 999);  // no reward due: the menu itself shows
  load("MainMenu");
  EXPECT_NEAR(get("SoundManager/Music", "AudioSource", "volume").get<double>(), 0.2, 1e-6);
  EXPECT_EQ(get("SoundManager/Fx", "AudioSource", "mute"), true);

  click("MainCanvas/SettingsButton");
  waitFor("OtherCanvas/SettingPanel", true, 5);
  const std::string panel = "OtherCanvas/SettingPanel";
  EXPECT_NEAR(get(panel + "/MusicSlider", "Slider", "value").get<double>(), 0.2, 1e-6);
  EXPECT_EQ(get(panel + "/SoundToggle", "Toggle", "isOn"), false);
  // Switching effects on clicks; off is silent.
  const int before = clicks();
  click(panel + "/SoundToggle");
  EXPECT_EQ(saved("SoundOnPref"), 1);
  EXPECT_EQ(get("SoundManager/Fx", "AudioSource", "mute"), false);
  EXPECT_NE(clicks(), before);
  const int afterOn = clicks();
  click(panel + "/SoundToggle");
  EXPECT_EQ(saved("SoundOnPref"), 0);
  EXPECT_EQ(clicks(), afterOn);
  click(panel + "/CloseButton");
  EXPECT_TRUE(shown("MainCanvas"));
}

}  // namespace
}  // namespace hs::testing
