// The ways through the game scene's panels: the rating dialog, the success panel's way home,
// the instruction panel's tap, and play that waits while a conversation or a popup is open.

#include <gmock/gmock.h>

#include "game/level_scripting/checkpoint.h"
#include "game_scene.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "story/chat_camera.h"

namespace hs::testing {
namespace {

class FlowTest : public GameTest {
 protected:
  // The scene list is a parameter so that a derived fixture can leave scenes out and test what
  // happens when a load cannot succeed.
  explicit FlowTest(std::vector<std::string> scenes = {"Loading", "MainMenu", "Splash",
                                                       "LevelSelector", "MainScene"})
      : GameTest(std::move(scenes)) {}

  void playLevel(int level, std::vector<LevelSpec> levels) {
    startLevel(level, std::move(levels));
    pressOk();
  }
  // Plays to the end of a fifth level, where the rating dialog comes.
  void reachRatingDialog() {
    // Levels count from 0, so index 4 is the fifth; six levels keep it from being the last.
    playLevel(4, plainLevels(6));
    g.gm->LevelComplete();
    stepFrames(1);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(g.rateUs->activeSelf());
  }
  std::vector<std::string> opened() { return Application::of(engine).opened(); }
  int litStars() const {
    int lit = 0;
    for (const auto& star : g.rating->Stars) lit += star->activeSelf() ? 1 : 0;
    return lit;
  }
};

// ---- the rating dialog -------------------------------------------------------------------------

TEST_F(FlowTest, RatingDialogStartsDarkAndLightsTheStarsPicked) {
  reachRatingDialog();
  EXPECT_FALSE(g.submit->interactable);
  EXPECT_EQ(litStars(), 0);
  ASSERT_EQ(callOperation(*g.rating, "PickStar", 5, noRefs()), "");
  EXPECT_EQ(litStars(), 5);
  // Picking fewer stars after five must darken the extra ones, so the count is set anew and not
  // just raised.
  g.rating->PickStar(2);
  EXPECT_EQ(litStars(), 2);
  EXPECT_TRUE(g.rating->Stars[1]->activeSelf());
  EXPECT_EQ(g.rating->Rating, 2);
  EXPECT_TRUE(g.submit->interactable);
}

TEST_F(FlowTest, RatingDialogPaths) {
  struct Case {
    int stars;  // 0: the player chose later
    bool storeOpened;
  };
  // Four and five stars open the store, three and one do not, and 0 stands for the Later button.
  for (const Case& c :
       {Case{5, true}, Case{4, true}, Case{3, false}, Case{1, false}, Case{0, false}}) {
    SCOPED_TRACE(c.stars);
    // New settings for each case: a "Rated" value left by the case before would keep the dialog
    // from coming up.
    engine.setSettings(SettingsStore::openInMemory());
    // The list of opened links grows over the whole test, so each case compares with its length at
    // the start.
    const size_t openedBefore = opened().size();
    reachRatingDialog();
    if (c.stars > 0) {
      g.rating->PickStar(c.stars);
      g.rating->SubmitRating();
      EXPECT_FALSE(g.starPanel->activeSelf());
      EXPECT_TRUE(g.feedbackPanel->activeSelf());
      EXPECT_EQ(settings().getInt("Rated"), 1);
      stepSeconds(3.0);
      EXPECT_FALSE(g.prewin->activeSelf()) << "the thank-you stays until it is closed";
      // Closing the thank-you is what lets the ending go on; the 3 s wait above showed that time
      // alone does not.
      g.rating->RatingDone();
    } else {
      g.rating->Later();
      EXPECT_FALSE(settings().hasKey("Rated"));
    }
    const std::vector<std::string> links = opened();
    ASSERT_EQ(links.size(), openedBefore + (c.storeOpened ? 1 : 0));
    if (c.storeOpened) {
      EXPECT_EQ(links.back(), std::string("market://details?id=") + HEARTHSIDE_STORE_ID);
    }
    EXPECT_FALSE(g.rateUs->activeSelf());
    stepSeconds(2.1);
    EXPECT_TRUE(g.prewin->activeSelf()) << "the level's ending goes on";
  }
}

TEST_F(FlowTest, OnlyStoreAndPrivacyLinksAreOpened) {
  errorsExpected = true;
  Application& app = Application::of(engine);
  // One address per reason to refuse: a local file, another web site, a store link with no id, an
  // id with a space, a leading dash, and nothing at all.
  for (const char* refused : {"file:///etc/passwd", "https://example.com/", "market://details?id=",
                              "market://details?id=a b", "-market://details?id=x", ""})
    EXPECT_FALSE(app.OpenURL(refused)) << refused;
  EXPECT_TRUE(app.opened().empty());
  EXPECT_TRUE(app.OpenURL("market://search?q=pub:Someone"));
  // An anchor after the privacy address is accepted, so the check is not for an exact match.
  EXPECT_TRUE(app.OpenURL(std::string(HEARTHSIDE_PRIVACY_URL) + "#data"));
  EXPECT_EQ(app.opened().size(), 2u);
  EXPECT_TRUE(Log::contains("link recorded, not opened here"));
}

// ---- leaving for a scene that is not built yet --------------------------------------------------

class WithoutMenusTest : public FlowTest {
 protected:
  // MainMenu, Splash and LevelSelector are left out, so the ways home have no scene to go to.
  WithoutMenusTest() : FlowTest({"Loading", "MainScene"}) {}
};

TEST_F(WithoutMenusTest, HomeFromTheSuccessPanelSavesThenSaysSoAndGoesOn) {
  settings().setInt("Coins", 100);
  playLevel(0, plainLevels(3));
  g.gm->LevelComplete();
  stepSeconds(2.1);
  g.gm->Goodjobok();
  g.gm->HomeSuccess();
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "MainScene");
  // Progress is stored although the menu cannot be loaded: level 0 leads to 1, and 100 coins plus
  // the level's 50 make 150.
  EXPECT_EQ(settings().getInt("Level"), 1);
  EXPECT_EQ(settings().getInt("Coins"), 150);
  EXPECT_FALSE(g.win->activeSelf());
  // Checked through the hierarchy, since the panel would be invisible if its parent were still
  // hidden.
  EXPECT_TRUE(g.comingSoon->activeInHierarchy());
  EXPECT_EQ(g.comingSoonText->text, "The main menu is coming soon.");
  ASSERT_EQ(callOperation(*g.gm, "ComingSoonOk", nullptr, noRefs()), "");
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "Loading");
  EXPECT_EQ(settings().getInt("Coins"), 150) << "the coins are added once";
}

TEST_F(WithoutMenusTest, HomeFromThePauseOrFailedPanelSaysSoAndLeadsBack) {
  // The failed case comes last on purpose: its panel is still open after the loop, where Restart
  // is tried.
  for (bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "failed" : "paused");
    playLevel(1, plainLevels(3));
    SceneObject* panel = failed ? g.loose : g.pause;
    if (failed)
      g.gm->failLevel();
    else
      g.gm->PauseMenu();
    // Long enough for both ways: the pause panel waits for a 3 s ad break, the failed panel for
    // about 2 s.
    stepSeconds(3.1);
    ASSERT_TRUE(panel->activeSelf());
    g.gm->Home();
    stepFrames(1);
    EXPECT_EQ(engine.activeSceneName(), "MainScene");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(g.comingSoon->activeInHierarchy());
    g.gm->ComingSoonOk();
    stepFrames(1);
    EXPECT_FALSE(g.comingSoon->activeSelf());
    EXPECT_TRUE(panel->activeInHierarchy()) << "back where the player was";
    // Leaving from these panels is no win, so no unlocked level may be stored.
    EXPECT_FALSE(settings().hasKey("SavedLevel"));
  }
  // The failed panel's other way out still works.
  g.gm->Restart();
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "Loading");
}

// ---- the instruction panel ---------------------------------------------------------------------

TEST_F(FlowTest, TapOnTheInstructionPanelShowsTheWholeTextAndTheOkButton) {
  startLevel(0, {LevelSpec{.statement = "Make breakfast."}});
  // Typing starts at 2 s with one letter and adds one every 0.05 s, so two letters stand at 2.07
  // s.
  stepToSceneTime(2.07);
  ASSERT_TRUE(g.instruction->activeSelf());
  EXPECT_EQ(g.statement->text, "Ma");
  ASSERT_EQ(callOperation(*g.gm, "ShowWholeInstruction", nullptr, noRefs()), "");
  EXPECT_EQ(g.statement->text, "Make breakfast.");
  EXPECT_TRUE(g.ok->activeSelf());
  stepSeconds(2.0);
  EXPECT_EQ(g.statement->text, "Make breakfast.") << "the typing has stopped";
  // The tap and the typing routine could both announce the end of the instructions; exactly one
  // line is allowed.
  int shown = 0;
  for (const LogLine& line : Log::drain())
    shown += line.text.find("instructions shown") != std::string::npos ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

// ---- play waits for conversations and popups ---------------------------------------------------

TEST_F(FlowTest, KeyboardWalksOnlyWhileTheJoystickIsShown) {
  startLevel(0, plainLevels(1));
  // Without turning, the held key moves her in a straight line, so the distance from the start is
  // a fair measure of walking.
  g.mom.object->getComponent<WalkInput>()->turnSpeed = 0.f;
  const glm::vec3 start = g.mom.object->transform().position();
  engine.input().setKey("w", true);
  stepSeconds(1.0);
  EXPECT_EQ(engine.input().axis("Vertical"), 0.f);
  EXPECT_LT(glm::distance(g.mom.object->transform().position(), start), 0.01f);

  pressOk();
  stepSeconds(0.5);
  EXPECT_EQ(engine.input().axis("Vertical"), 1.f);
  const glm::vec3 walked = g.mom.object->transform().position();
  EXPECT_GT(glm::distance(walked, start), 1.f);

  // A conversation takes the controls: the held key lets go.
  g.gm->CharacterControlsOff();
  // The axis is read after a frame has passed, so that the switched-off controls have had their
  // effect on it.
  stepFrames(1);
  EXPECT_EQ(engine.input().axis("Vertical"), 0.f);
  const glm::vec3 stopped = g.mom.object->transform().position();
  stepSeconds(1.0);
  EXPECT_LT(glm::distance(g.mom.object->transform().position(), stopped), 0.01f);
  engine.input().setKey("w", false);
}

// A waypoint around the start point, and a one-line conversation for level 0.
class HeldZoneTest : public FlowTest {
 protected:
  void build(Scene& s) {
    g = buildGameScene(s, plainLevels(1));
    g.mom.object->setTag("Player");
    zone = &s.createObject("Waypoint", g.zones[0]);
    // The zone lies on the start point, so the player is inside it from the first frame.
    zone->transform().setPosition(g.starts[0]->transform().position());
    zone->addComponent<BoxCollider>().isTrigger = true;
    // Hidden until the checkpoint fires; fired() reads nothing but this object's state.
    next = &hidden(s, "NextWaypoint", g.zones[0]);
    zone->addComponent<Checkpoint>().nextCheckpoint = next;

    ChatBox& chat = *g.controller->getComponent<ChatBox>();
    SceneObject& box = hidden(s, "DialogBox", g.mainCanvas);
    chat.DialogBox = &box;
    chat.NextBtn = &hidden(s, "Next", &box);
    chat.D_OffBtn = &hidden(s, "Close", &box);
    chat.Dialogtext = &s.createObject("Line", &box).addComponent<Text>();
    chat.DialogPhoto = &s.createObject("Portrait", &box).addComponent<Image>();
    // One level with one conversation of one line. The camera lists below are sized to the same
    // three steps, with a slot that names no camera.
    ChatBox::LevelNumber level;
    level.talk.resize(1);
    level.talk[0].chatNum.resize(1);
    level.talk[0].chatNum[0].chat = "Wait for me!";
    chat.Lvl_Num = {level};
    ChatCamera& camera = g.gm->ChatCamera->addComponent<ChatCamera>();
    camera.cameraManager.resize(1);
    camera.cameraManager[0].cameraNumber.resize(1);
    camera.cameraManager[0].cameraNumber[0].camera.resize(1);
  }
  // Loads the scene by itself instead of through startLevel(), because build() has to add the zone
  // and the chat box parts before the first frame.
  void start() {
    settings().setInt("Level", 0);
    loadScene([&](Scene& s) { build(s); }, "MainScene");
    stepFrames(1);
    started = engine.time().time();
  }
  bool fired() const { return next->activeSelf(); }
  SceneObject* zone = nullptr;
  SceneObject* next = nullptr;
};

TEST_F(HeldZoneTest, ZoneUnderTheInstructionPopupFiresOnceItCloses) {
  start();
  stepSeconds(3.0);
  EXPECT_FALSE(fired()) << "the player stands in it while the instructions are up";
  g.gm->StartOk();
  stepFrames(3);
  EXPECT_TRUE(fired());
}

TEST_F(HeldZoneTest, ZoneEnteredDuringAConversationWaitsForItToClose) {
  start();
  pressOk();
  // Into the open before the zone is there: the player is outside it.
  zone->setActive(false);
  stepFrames(2);
  g.gm->Chatting();
  ASSERT_TRUE(g.gm->conversationOrPopupOpen());
  zone->setActive(true);
  // The player now stands in the zone with the conversation open. Two seconds show that the zone
  // waits and does not fire late on its own.
  stepSeconds(2.0);
  EXPECT_FALSE(fired()) << "no step of the level runs under a conversation";
  g.controller->getComponent<ChatBox>()->BoxOff();
  // Closing the box does not free play in the same frame: one frame later the zone is still held,
  // and it fires within the next three.
  stepFrames(1);
  EXPECT_FALSE(fired()) << "the conversation is still handing play back";
  stepFrames(3);
  EXPECT_FALSE(g.gm->conversationOrPopupOpen());
  EXPECT_TRUE(fired());
}

TEST_F(FlowTest, EscapeIsAWayOutOfThePauseAndSettingsPanels) {
  playLevel(0, plainLevels(2));
  // Presses for one frame and releases for another, so that the next call is seen as a new press.
  auto escape = [&] {
    engine.input().setKey("escape", true);
    stepFrames(1);
    engine.input().setKey("escape", false);
    stepFrames(1);
  };
  g.gm->PauseMenu();
  stepSeconds(3.1);
  ASSERT_TRUE(g.pause->activeSelf());
  escape();
  EXPECT_FALSE(g.pause->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 1.f);

  g.gm->ShowSetting();
  stepSeconds(3.1);
  ASSERT_TRUE(g.setting->activeSelf());
  escape();
  EXPECT_FALSE(g.setting->activeSelf());
  EXPECT_FALSE(g.popup->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 1.f);
}

}  // namespace
}  // namespace hs::testing
