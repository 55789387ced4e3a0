/*
 * Plays the game scene from its start to the ways out of it and checks what GameManager shows,
 * hides, stores and logs on the way. Tests build a scene from a list of level specs, press OK to
 * start play, then call the handlers directly or by name, as buttons do. Delays are checked from
 * both sides: a step that stops just short of the moment, then one just past it. State passes
 * between scenes through the settings, so tests that loop over saved values begin each case with
 * fresh ones. Time scale matters throughout, as several panels stop play while they are open.
 */
#include <gmock/gmock.h>

#include <limits>

#include "game/saved_ints.h"
#include "game_scene.h"
#include "platform/input/input.h"

namespace hs::testing {
namespace {

class GameManagerTest : public GameTest {
 protected:
  // Plays level `level` of `levels` up to the moment the user has pressed OK.
  void playLevel(int level, std::vector<LevelSpec> levels, bool withAds = true) {
    startLevel(level, std::move(levels), withAds);
    pressOk();
  }
  // Drains the log, so earlier lines are gone afterwards whatever the result; checks for other
  // messages have to come before this call.
  bool warned(std::string_view fragment) {
    for (const LogLine& line : Log::drain())
      if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos)
        return true;
    return false;
  }
};

// Compares positions and directions with a small tolerance, as placing an object can leave
// rounding errors.
bool near(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(a - b) < 1e-4f;
}

// ---- scene start -------------------------------------------------------------------------------

TEST_F(GameManagerTest, SceneStartPlaysTheSavedLevel) {
  // The middle one of three levels, so that a zone wrongly left on is noticed on either side.
  startLevel(1, plainLevels(3));
  EXPECT_EQ(g.gm->levelID, 1);
  EXPECT_EQ(GameManager::Instance.get(), g.gm);
  EXPECT_EQ(g.gm->levelManager.get(), g.zones[1]->getComponent<LevelManager>());
  EXPECT_TRUE(g.environment->activeSelf());
  EXPECT_TRUE(g.zones[1]->activeSelf());
  EXPECT_FALSE(g.zones[0]->activeSelf());
  EXPECT_FALSE(g.zones[2]->activeSelf());
  EXPECT_TRUE(g.zoneEnables[1]->activeSelf());
  // These objects wait for the OK button, unlike the zone's own, which are on from the start.
  EXPECT_FALSE(g.startOkEnables[1]->activeSelf());
  // The screen starts opaque and clears; the interface is hidden.
  EXPECT_TRUE(g.fader->object().activeSelf());
  EXPECT_LT(g.faderImage->color.a, 1.f);
  EXPECT_FALSE(g.gui[0]->activeSelf());
  EXPECT_FALSE(g.map->activeSelf());
  EXPECT_TRUE(g.popup->activeSelf());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 1.f);
  EXPECT_TRUE(Log::contains("level 1 started"));
  EXPECT_TRUE(Log::contains("analytics: level_start1"));
  // A fade takes 21 frames, so 25 are enough for the fader to clear and hide itself.
  stepFrames(25);
  EXPECT_FALSE(g.fader->object().activeSelf());
}

TEST_F(GameManagerTest, FreshInstallPlaysLevelZero) {
  // A level of -1 makes startLevel() store none, so the manager finds no saved level at all.
  startLevel(-1, plainLevels(2));
  EXPECT_EQ(g.gm->levelID, 0);
  EXPECT_TRUE(g.zones[0]->activeSelf());
}

TEST_F(GameManagerTest, SavedLevelOutsideTheZonesPlaysTheNearestValidLevel) {
  // With three zones the valid levels are 0 to 2: 3 and 10 are pulled down to 2, and -2 is raised
  // to 0.
  for (auto [saved, played] : {std::pair{3, 2}, std::pair{10, 2}, std::pair{-2, 0}}) {
    SCOPED_TRACE(saved);
    Log::drain();
    // The odd value is stored here and -1 passed below, so that startLevel() does not replace it.
    settings().setInt("Level", saved);
    startLevel(-1, plainLevels(3));
    EXPECT_EQ(g.gm->levelID, played);
    EXPECT_TRUE(g.zones[static_cast<size_t>(played)]->activeSelf());
    EXPECT_TRUE(warned("outside the 3 level zones"));
    pressOk();
  }
}

TEST_F(GameManagerTest, InstructionRoutineTimings) {
  startLevel(0, {LevelSpec{.statement = "Hi!"}});
  // Leftover text shows that typing replaces the statement and does not add to it.
  g.statement->text = "stale";
  EXPECT_FALSE(g.backdrop->enabled());
  stepToSceneTime(1.97);
  EXPECT_FALSE(g.backdrop->enabled());
  EXPECT_FALSE(g.instruction->activeSelf());
  // The backdrop and the panel come at 2 s. The first letter is typed at that moment and the
  // others follow every 0.05 s, so "Hi!" is complete at 2.12 s.
  stepToSceneTime(2.02);
  EXPECT_TRUE(g.backdrop->enabled());
  // The panel appears with its typing begun: never empty.
  EXPECT_TRUE(g.instruction->activeSelf());
  EXPECT_EQ(g.statement->text, "H");
  EXPECT_TRUE(Log::contains("ad: small banner hidden, large banner shown"));
  stepToSceneTime(2.07);
  EXPECT_EQ(g.statement->text, "Hi");
  stepToSceneTime(2.12);
  EXPECT_EQ(g.statement->text, "Hi!");
  // The OK button comes between 2.53 and 2.57 s, a pause after the last letter, and the log line
  // comes with it.
  stepToSceneTime(2.53);
  EXPECT_FALSE(g.ok->activeSelf());
  EXPECT_FALSE(Log::contains("instructions shown"));
  stepToSceneTime(2.57);
  EXPECT_TRUE(g.ok->activeSelf());
  EXPECT_TRUE(Log::contains("level 0: instructions shown"));
}

TEST_F(GameManagerTest, InstructionsTypeWholeCharactersOfUtf8Text) {
  // The first letter takes two bytes in UTF-8. Typing byte by byte would show half a character for
  // one step.
  startLevel(0, {LevelSpec{.statement = "Ça va"}});
  stepToSceneTime(2.02);
  EXPECT_EQ(g.statement->text, "Ç");
  stepToSceneTime(2.4);
  EXPECT_EQ(g.statement->text, "Ça va");
}

TEST_F(GameManagerTest, CutsceneLevelWaitsForItsCutsceneAndThenSkipsTheBackdropPause) {
  startLevel(0, {LevelSpec{.instructionAtStart = false, .statement = "Go"}});
  EXPECT_TRUE(g.cutscenes[0]->activeSelf());
  EXPECT_FALSE(g.popup->activeSelf());
  EXPECT_FALSE(g.mom.object->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  // Far beyond the 2.57 s of a normal start, so the instructions are not on a timer here but wait
  // for the cut-scene's calls.
  stepSeconds(5.0);
  EXPECT_FALSE(g.instruction->activeSelf());
  EXPECT_FALSE(g.ok->activeSelf());

  // What the cut-scene does when it ends.
  const double ended = engine.time().time();
  g.gm->LevelInstructions();
  g.gm->LevelPositions();
  EXPECT_TRUE(g.popup->activeSelf());
  // Panel and backdrop are there right after the call, with no frame stepped: the 2 s pause
  // applies to levels that begin with instructions.
  EXPECT_TRUE(g.instruction->activeSelf());
  EXPECT_TRUE(g.backdrop->enabled());
  EXPECT_TRUE(g.mom.object->activeSelf());
  // stepToSceneTime() counts from `started`; moving it to the end of the cut-scene makes the times
  // below count from there.
  started = ended;
  EXPECT_EQ(g.statement->text, "G");
  stepToSceneTime(0.07);
  EXPECT_EQ(g.statement->text, "Go");
  stepToSceneTime(0.53);
  EXPECT_TRUE(g.ok->activeSelf());
}

TEST_F(GameManagerTest, LevelPositionsPlacesMomDadOrTheCar) {
  struct Case {
    LevelSpec spec;
    const char* placed;
  };
  // Mom is the default; the flags put Dad or the car in her place. Whoever is not chosen must be
  // hidden, or two of them would stand in the scene.
  for (const Case& c : {Case{LevelSpec{}, "Mom"}, Case{LevelSpec{.dad = true}, "Dad"},
                        Case{LevelSpec{.car = true}, "Car"}}) {
    SCOPED_TRACE(c.placed);
    startLevel(0, {c.spec});
    const Transform& start = g.starts[0]->transform();
    Minimap& minimap = *g.map->getComponent<Minimap>();
    if (c.spec.car) {
      EXPECT_TRUE(g.car->activeSelf());
      EXPECT_TRUE(near(g.car->transform().position(), start.position()));
      EXPECT_TRUE(near(g.car->transform().forward(), start.forward()));
      // A kinematic body would ignore forces, so the car could not be driven.
      EXPECT_FALSE(g.car->getComponent<RigidBody>()->isKinematic);
      EXPECT_EQ(g.carCamera->getComponent<CarCamera>()->car.get(), g.car);
      EXPECT_FALSE(g.mainCamera->activeSelf());
      EXPECT_TRUE(g.carCamera->activeSelf());
      EXPECT_EQ(minimap.target.get(), g.car);
      EXPECT_FALSE(g.mom.object->activeSelf());
      EXPECT_FALSE(g.dad.object->activeSelf());
      // The checks below are about a walking character and have no meaning for the car.
      continue;
    }
    const Character& who = c.spec.dad ? g.dad : g.mom;
    const Character& other = c.spec.dad ? g.mom : g.dad;
    EXPECT_EQ(g.gm->player.get(), who.object);
    EXPECT_TRUE(who.object->activeSelf());
    EXPECT_FALSE(other.object->activeSelf());
    EXPECT_TRUE(near(who.object->transform().position(), start.position()));
    EXPECT_TRUE(near(who.object->transform().forward(), start.forward()));
    EXPECT_TRUE(who.object->getComponent<PlayerMove>()->enabled());
    EXPECT_TRUE(who.object->getComponent<PlayerAnimationC>()->enabled());
    EXPECT_TRUE(who.object->getComponent<WalkInput>()->enabled());
    EXPECT_TRUE(who.object->getComponent<CharacterController>()->enabled());
    const PlayerManager& manager = *who.object->getComponent<PlayerManager>();
    const OrbitCamera& orbit = *g.mainCamera->getComponent<OrbitCamera>();
    // The camera follows a separate target object of the character, not the character itself, and
    // takes its height and distance from that character's PlayerManager.
    EXPECT_EQ(orbit.target.get(), who.target);
    EXPECT_EQ(orbit.targetHeight, manager.height);
    EXPECT_EQ(orbit.distance, manager.distance);
    EXPECT_EQ(minimap.target.get(), who.target);
    EXPECT_TRUE(g.mainCamera->activeSelf());
    EXPECT_FALSE(g.car->activeSelf());
  }
}

TEST_F(GameManagerTest, StartOkStartsPlayWithCharacterOrCarControls) {
  for (bool car : {false, true}) {
    SCOPED_TRACE(car);
    playLevel(0, {LevelSpec{.car = car}});
    EXPECT_FALSE(g.instruction->activeSelf());
    EXPECT_FALSE(g.popup->activeSelf());
    EXPECT_TRUE(g.gui[0]->activeSelf());
    EXPECT_TRUE(g.gui[1]->activeSelf());
    EXPECT_TRUE(g.map->activeSelf());
    EXPECT_TRUE(g.services.coinsBar->activeSelf());
    EXPECT_TRUE(g.startOkEnables[0]->activeSelf());
    // Walking and driving controls exclude each other: the joystick and sprint button belong to
    // the character, the car controls to the car.
    EXPECT_EQ(g.joystick->activeSelf(), !car);
    EXPECT_EQ(g.sprint->activeSelf(), !car);
    EXPECT_EQ(g.carControls->enabled(), car);
    EXPECT_EQ(g.mainCamera->activeSelf(), !car);
    EXPECT_TRUE(Log::contains("ad: large banner hidden, small banner shown"));
  }
}

TEST_F(GameManagerTest, GuiOnNeverShowsTheMapOnLevelIndex15) {
  // Sixteen levels are needed for index 15 to exist; index 14 shows that the map is hidden for
  // that one level and not from some level on.
  for (auto [level, mapShown] : {std::pair{14, true}, std::pair{15, false}}) {
    SCOPED_TRACE(level);
    playLevel(level, plainLevels(16));
    EXPECT_TRUE(g.gui[0]->activeSelf());
    EXPECT_EQ(g.map->activeSelf(), mapShown);
    // Hiding and showing the interface again must not bring the map back, so the rule belongs to
    // GuiOn and not just to the level's start.
    g.gm->GuiOff();
    g.gm->GuiOn();
    EXPECT_TRUE(g.gui[1]->activeSelf());
    EXPECT_EQ(g.map->activeSelf(), mapShown);
  }
}

TEST_F(GameManagerTest, ControlSwitches) {
  playLevel(0, plainLevels(1));
  g.gm->CarControls();
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_FALSE(g.sprint->activeSelf());
  EXPECT_TRUE(g.carControls->enabled());
  // Switching the character's controls off leaves the car's alone, whereas switching them on below
  // also turns the car's off.
  g.gm->CharacterControlsOff();
  EXPECT_TRUE(g.carControls->enabled());  // stays as it was
  g.gm->CharacterControlsOn();
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_FALSE(g.carControls->enabled());

  // PlayerCar changes who is followed: camera, map and visible player all move from the character
  // to the car.
  g.gm->PlayerCar();
  EXPECT_TRUE(g.carCamera->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_FALSE(g.mom.object->activeSelf());
  EXPECT_EQ(g.map->getComponent<Minimap>()->target.get(), g.car);
}

TEST_F(GameManagerTest, ChattingEnablesTheChatBoxAndOpensTheNextConversation) {
  playLevel(0, plainLevels(1));
  ASSERT_EQ(callOperation(*g.gm, "Chatting", nullptr, noRefs()), "");
  EXPECT_TRUE(g.controller->getComponent<ChatBox>()->enabled());
  // This scene gives the level no conversations: the chat box says so rather than failing.
  EXPECT_TRUE(Log::contains("no conversations for level 0"));
  errorsExpected = true;
}

// ---- settings and pause ------------------------------------------------------------------------

struct Shown {
  bool map, coins, joystick;
};

TEST_F(GameManagerTest, PauseAndResumeRestoreWhatWasShown) {
  for (const Shown& before :
       {Shown{true, true, true}, Shown{false, true, true}, Shown{true, false, true},
        Shown{true, true, false}, Shown{false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << before.map << before.coins << before.joystick);
    playLevel(0, plainLevels(2));
    if (!before.map) g.gm->MapOff();
    if (!before.coins) g.services.score->HideCoins();
    if (!before.joystick) g.gm->CharacterControlsOff();

    ASSERT_EQ(callOperation(*g.gm, "PauseMenu", nullptr, noRefs()), "");
    // The stored flags are inverted: 1 means the thing was off when the pause began, so something
    // shown is stored as 0.
    EXPECT_EQ(settings().getInt("MapOff"), before.map ? 0 : 1);
    EXPECT_EQ(settings().getInt("CoinsOff"), before.coins ? 0 : 1);
    EXPECT_EQ(settings().getInt("JoystickOff"), before.joystick ? 0 : 1);
    EXPECT_EQ(settings().getInt("CarControlOff"), 1);
    EXPECT_FALSE(g.gui[0]->activeSelf());
    EXPECT_FALSE(g.map->activeSelf());
    EXPECT_FALSE(g.services.coinsBar->activeSelf());
    EXPECT_FALSE(g.joystick->activeSelf());
    // Play goes on during the ad break; the pause panel stops it.
    EXPECT_TRUE(g.services.adCanvas->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    // The panel opens after the 3 s ad break: not yet at 2.9 s, open at 3.1 s, and time stops with
    // it.
    stepSeconds(2.9);
    EXPECT_FALSE(g.pause->activeSelf());
    stepSeconds(0.2);
    EXPECT_TRUE(g.pause->activeSelf());
    EXPECT_TRUE(g.popup->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 0.f);

    g.gm->Resume();
    EXPECT_TRUE(g.gui[0]->activeSelf());
    EXPECT_EQ(g.map->activeSelf(), before.map);
    EXPECT_EQ(g.services.coinsBar->activeSelf(), before.coins);
    EXPECT_EQ(g.joystick->activeSelf(), before.joystick);
    // The sprint button has no flag of its own and comes back together with the joystick.
    EXPECT_EQ(g.sprint->activeSelf(), before.joystick);
    EXPECT_FALSE(g.carControls->enabled());
    EXPECT_FALSE(g.pause->activeSelf());
    EXPECT_FALSE(g.popup->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1.f);
  }
}

TEST_F(GameManagerTest, PauseWhileDrivingRestoresTheCarControlsNotTheJoystick) {
  for (bool carControlsShown : {true, false}) {
    SCOPED_TRACE(carControlsShown);
    playLevel(0, plainLevels(1));
    g.gm->PlayerCar();
    g.gm->CarControls();
    // The second pass drives with the car controls hidden. Resume must then bring back neither
    // these nor the joystick.
    if (!carControlsShown) g.carControls->setEnabled(false);
    g.gm->PauseMenu();
    EXPECT_EQ(settings().getInt("CarControlOff"), carControlsShown ? 0 : 1);
    EXPECT_FALSE(g.carControls->enabled());
    stepSeconds(3.1);
    g.gm->Resume();
    EXPECT_EQ(g.carControls->enabled(), carControlsShown);
    EXPECT_FALSE(g.joystick->activeSelf());
    EXPECT_FALSE(g.sprint->activeSelf());
  }
}

TEST_F(GameManagerTest, SettingsPanelStopsPlayAtOnceAndOpensAfterTheAdBreak) {
  for (auto [mapShown, coinsShown] : {std::pair{true, true}, std::pair{false, false}}) {
    SCOPED_TRACE(mapShown);
    playLevel(0, plainLevels(1));
    if (!mapShown) g.gm->MapOff();
    if (!coinsShown) g.services.score->HideCoins();
    ASSERT_EQ(callOperation(*g.gm, "ShowSetting", nullptr, noRefs()), "");
    EXPECT_EQ(settings().getInt("MapOff"), mapShown ? 0 : 1);
    EXPECT_EQ(settings().getInt("CoinsOff"), coinsShown ? 0 : 1);
    // Unlike the pause menu, settings stop time at once. The panel still opens 3 s later, because
    // the ad break runs on unscaled time.
    EXPECT_EQ(engine.time().timeScale(), 0.f);
    EXPECT_FALSE(g.gui[0]->activeSelf());
    EXPECT_FALSE(g.services.coinsBar->activeSelf());
    EXPECT_TRUE(g.joystick->activeSelf());  // the controls are not touched
    stepSeconds(2.9);
    EXPECT_FALSE(g.setting->activeSelf());
    stepSeconds(0.2);
    EXPECT_TRUE(g.setting->activeSelf());
    EXPECT_TRUE(g.popup->activeSelf());

    g.gm->HideSetting();
    EXPECT_FALSE(g.setting->activeSelf());
    EXPECT_FALSE(g.popup->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_TRUE(g.gui[0]->activeSelf());
    EXPECT_EQ(g.map->activeSelf(), mapShown);
    EXPECT_EQ(g.services.coinsBar->activeSelf(), coinsShown);
  }
}

TEST_F(GameManagerTest, WithoutAdServicesPlayIsNeverHeldUp) {
  playLevel(0, plainLevels(1), /*withAds=*/false);
  EXPECT_TRUE(g.gui[0]->activeSelf());
  g.gm->PauseMenu();
  // With no panel to run the ad break, the pause opens inside the call instead of 3 s later.
  // Without this fallback the player would be stuck with the interface hidden.
  EXPECT_TRUE(warned("no ad break panel"));
  EXPECT_TRUE(g.pause->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 0.f);
  g.gm->Resume();
  g.gm->LevelComplete();
  // No ad service means no banners either, yet the success sequence keeps its usual 2 s.
  stepSeconds(2.1);
  EXPECT_TRUE(g.prewin->activeSelf());
}

// ---- completing and failing --------------------------------------------------------------------

TEST_F(GameManagerTest, RatingPromptComesAfterEveryFifthLevelUntilRated) {
  struct Case {
    int level;
    int rated;  // -1: absent
    bool prompt;
  };
  // Index 4 is the fifth level and 9 the tenth, so both prompt; 5 and 0 do not. A stored 0 counts
  // as not yet rated, the same as no value at all.
  for (const Case& c : {Case{4, -1, true}, Case{4, 1, false}, Case{5, -1, false}, Case{9, -1, true},
                        Case{9, 1, false}, Case{9, 0, true}, Case{0, -1, false}}) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", Rated " << c.rated);
    // A new store per case, so that "Rated" is truly absent where the case says -1.
    engine.setSettings(SettingsStore::openInMemory());
    if (c.rated >= 0) settings().setInt("Rated", c.rated);
    playLevel(c.level, plainLevels(12));
    g.gm->LevelComplete();
    EXPECT_EQ(g.rateUs->activeSelf(), c.prompt);
    // Half a second past the usual 2 s. With the prompt open the popup must still be missing, as
    // the ending waits for the dialog.
    stepSeconds(2.5);
    EXPECT_EQ(g.prewin->activeSelf(), !c.prompt);
    if (c.prompt) {
      g.gm->ShowPrewin();  // what the rating dialog does
      stepSeconds(2.1);
      EXPECT_TRUE(g.prewin->activeSelf());
    }
  }
}

TEST_F(GameManagerTest, SuccessSequenceShowsTheClosingShotThenThePrewinPopup) {
  // Asks for both kinds of closing shot at once; the checks below show that `forwad` wins and
  // `rotate` is dropped. The second level keeps this one from being the last.
  playLevel(0, {LevelSpec{.forwad = true, .rotate = true}, LevelSpec{}});
  WinCamera& shot = *g.mainCamera->getComponent<WinCamera>();
  g.gm->LevelComplete();
  EXPECT_TRUE(Log::contains("level 0 completed"));
  EXPECT_TRUE(Log::contains("analytics: level_up0"));
  EXPECT_FALSE(g.gui[0]->activeSelf());
  EXPECT_FALSE(g.map->activeSelf());
  EXPECT_FALSE(g.services.coinsBar->activeSelf());
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_FALSE(g.carControls->enabled());
  EXPECT_TRUE(shot.enabled());
  EXPECT_EQ(shot.Target.get(), g.mom.lookAt);
  EXPECT_TRUE(shot.forwad);
  EXPECT_FALSE(shot.rotate);
  // Both components sit on the same camera, and the orbit would pull it away from the closing
  // shot.
  EXPECT_FALSE(g.mainCamera->getComponent<OrbitCamera>()->enabled());

  stepSeconds(1.95);
  EXPECT_FALSE(g.prewin->activeSelf());
  EXPECT_EQ(oneShots("success"), 0);
  // From 1.95 to 2.05 s: sound, popup, promotion and the switch of canvases come together at the 2
  // s mark.
  stepSeconds(0.1);
  EXPECT_EQ(oneShots("success"), 1);
  EXPECT_FALSE(g.mainCanvas->activeSelf());
  EXPECT_TRUE(g.popup->activeSelf());
  EXPECT_TRUE(g.gm->win);
  EXPECT_TRUE(g.prewin->activeSelf());
  EXPECT_TRUE(g.promo->activeSelf());
  EXPECT_TRUE(Log::contains("ad: small banner hidden"));
  EXPECT_FALSE(Log::contains("ad: large banner shown"));
  // The ads follow in steps of half a second, the large banner by 2.55 s and the interstitial by
  // 3.05 s, so they do not arrive with the popup.
  stepSeconds(0.5);
  EXPECT_TRUE(Log::contains("ad: large banner shown"));
  EXPECT_FALSE(Log::contains("ad: level-complete interstitial requested"));
  stepSeconds(0.5);
  EXPECT_TRUE(Log::contains("ad: level-complete interstitial requested"));
}

TEST_F(GameManagerTest, CarLevelClosingShotFollowsTheCar) {
  playLevel(0, {LevelSpec{.car = true}});
  g.gm->LevelComplete();
  // In a car level the closing shot belongs to the car's camera; the main camera's own must stay
  // off.
  WinCamera& shot = *g.carCamera->getComponent<WinCamera>();
  EXPECT_TRUE(shot.enabled());
  EXPECT_EQ(shot.Target.get(), g.car);
  EXPECT_FALSE(g.carCamera->getComponent<CarCamera>()->enabled());
  EXPECT_FALSE(g.mainCamera->getComponent<WinCamera>()->enabled());
}

TEST_F(GameManagerTest, SuccessShowsWinEndOnlyOnTheLastLevelWithTheWinStatementAndTheCoins) {
  // With three levels, index 2 is the last and gets the end panel; the other two get the ordinary
  // one.
  for (auto [level, last] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}}) {
    SCOPED_TRACE(level);
    playLevel(level, plainLevels(3));
    g.gm->LevelComplete();
    stepSeconds(2.1);
    ASSERT_EQ(callOperation(*g.gm, "Goodjobok", nullptr, noRefs()), "");
    EXPECT_FALSE(g.prewin->activeSelf());
    EXPECT_EQ(g.winEnd->activeSelf(), last);
    EXPECT_EQ(g.win->activeSelf(), !last);
    // The two panels have texts of their own, so the statement and coins are read from the one
    // that should be open.
    const Text& statement = last ? *g.winEndStatement : *g.winStatement;
    const Text& earned = last ? *g.winEndCoins : *g.winCoins;
    EXPECT_EQ(statement.text, "Well done " + std::to_string(level) + "!");
    EXPECT_EQ(earned.text, "+50 coins");
  }
}

TEST_F(GameManagerTest, FailSequenceEndsWithTheFailedPanelAndTimeStopped) {
  playLevel(0, plainLevels(1));
  // A small stock of coins, to see after leaving that a failed level neither adds nor takes any.
  settings().setInt("Coins", 10);
  g.gm->failLevel();
  EXPECT_TRUE(Log::contains("level 0 failed"));
  EXPECT_FALSE(g.gui[0]->activeSelf());
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_TRUE(g.mainCamera->getComponent<WinCamera>()->enabled());
  // Same 2 s pause as after a win, but here time stops once the panel opens.
  stepSeconds(1.95);
  EXPECT_FALSE(g.loose->activeSelf());
  stepSeconds(0.1);
  EXPECT_EQ(oneShots("fail"), 1);
  EXPECT_TRUE(g.loose->activeSelf());
  EXPECT_TRUE(g.popup->activeSelf());
  EXPECT_FALSE(g.mainCanvas->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 0.f);
  EXPECT_FALSE(g.gm->win);

  // Leaving a failed level goes to Splash, whereas a won level leads home to MainMenu. Level and
  // coins stay as they were.
  g.gm->Home();
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "Splash");
  EXPECT_EQ(settings().getInt("Level"), 0);
  EXPECT_EQ(settings().getInt("Coins"), 10);
}

// ---- leaving -----------------------------------------------------------------------------------

TEST_F(GameManagerTest, SavedCoinsAndLevelsStayWithinWhatTheyMean) {
  // Row by row: coins near the integer limit are cut to kMaxCoins and the 50 won add nothing; 20
  // below the limit, 50 more reach just the limit; -500 counts as 0 and ends at 50. A saved level
  // below the new one becomes 4, and one far too high becomes kMaxLevelIndex. Adding before
  // limiting could overflow in the first row.
  struct Case {
    int coins, savedLevel;
    int shown, coinsAfter, savedLevelAfter;
  } cases[] = {
      {std::numeric_limits<int>::max() - 10, 2, kMaxCoins, kMaxCoins, 4},
      {kMaxCoins - 20, 2, kMaxCoins - 20, kMaxCoins, 4},
      {-500, std::numeric_limits<int>::min(), 0, 50, 4},
      {100, std::numeric_limits<int>::max(), 100, 150, kMaxLevelIndex},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "Coins " << k.coins << ", SavedLevel " << k.savedLevel);
    engine.setSettings(SettingsStore::openInMemory());
    settings().setInt("Coins", k.coins);
    settings().setInt("SavedLevel", k.savedLevel);
    playLevel(3, plainLevels(6));
    stepFrames(1);
    // The limit already applies when the stored number is read, so the counter does not show a
    // value outside the range.
    EXPECT_EQ(g.services.score->coins, k.shown);
    EXPECT_EQ(g.services.coinsText->text, std::to_string(k.shown));
    g.gm->LevelComplete();
    stepSeconds(2.1);
    g.gm->Goodjobok();
    ASSERT_EQ(callOperation(*g.gm, "NextLevel", nullptr, noRefs()), "");
    EXPECT_EQ(settings().getInt("Coins"), k.coinsAfter);
    EXPECT_EQ(settings().getInt("SavedLevel"), k.savedLevelAfter);
    EXPECT_EQ(settings().getInt("Level"), 4);
    // Lets the load asked for by NextLevel finish before the next case starts its own scene.
    stepFrames(1);
  }
}

TEST_F(GameManagerTest, NextLevelSavesProgressAddsTheLevelCoinsAndLoadsLoading) {
  // Winning level 3 unlocks 4, so a saved 2 rises to 4. A saved 7 stays, because replaying an
  // early level must not lock later ones.
  for (auto [unlocked, unlockedAfter] : {std::pair{2, 4}, std::pair{7, 7}}) {
    SCOPED_TRACE(unlocked);
    engine.setSettings(SettingsStore::openInMemory());
    settings().setInt("SavedLevel", unlocked);
    settings().setInt("Coins", 100);
    playLevel(3, plainLevels(6));
    EXPECT_EQ(g.services.score->coins, 100);
    g.gm->LevelComplete();
    stepSeconds(2.1);
    g.gm->Goodjobok();
    ASSERT_EQ(callOperation(*g.gm, "NextLevel", nullptr, noRefs()), "");
    EXPECT_EQ(settings().getInt("Level"), 4);
    EXPECT_EQ(settings().getInt("SavedLevel"), unlockedAfter);
    EXPECT_EQ(settings().getInt("Coins"), 150);
    EXPECT_TRUE(Log::contains("next level chosen: 4"));
    // The handler just asks for the scene; the engine changes it in the next frame, after the
    // settings have been stored.
    stepFrames(1);
    EXPECT_EQ(engine.activeSceneName(), "Loading");
    EXPECT_EQ(g.services.score->coins, 150);  // the counter survives the load
    EXPECT_TRUE(Log::contains("ad: large banner hidden"));
  }
}

TEST_F(GameManagerTest, HomeSuccessSavesTheSameAndGoesToTheMenuAfterAnInterstitial) {
  settings().setInt("Coins", 100);
  playLevel(0, plainLevels(2));
  // Called without LevelComplete first, so the saving checked here is the button's own work.
  g.gm->HomeSuccess();
  EXPECT_TRUE(Log::contains("ad: interstitial requested"));
  EXPECT_EQ(settings().getInt("Level"), 1);
  EXPECT_EQ(settings().getInt("SavedLevel"), 1);
  EXPECT_EQ(settings().getInt("Coins"), 150);
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "MainMenu");
}

TEST_F(GameManagerTest, RestartShowsAnInterstitialAndReplaysTheSameLevel) {
  playLevel(2, plainLevels(3));
  // Restart is pressed from an open pause panel, when time stands still; the load must go ahead
  // all the same.
  g.gm->PauseMenu();
  stepSeconds(3.1);
  g.gm->Restart();
  EXPECT_TRUE(Log::contains("ad: interstitial requested"));
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "Loading");
  EXPECT_EQ(settings().getInt("Level"), 2);
  // Replaying stores nothing as unlocked, and "Level" keeps its value.
  EXPECT_FALSE(settings().hasKey("SavedLevel"));
}

TEST_F(GameManagerTest, DevelopmentKeys) {
  playLevel(1, plainLevels(3));
  // The z key skips ahead: level 1 becomes 2 and the loading scene follows, with no win needed.
  engine.input().setKey("z", true);
  stepFrames(1);
  EXPECT_EQ(settings().getInt("Level"), 2);
  EXPECT_EQ(engine.activeSceneName(), "Loading");

  // Released before the next scene starts, as a key still held could act there too.
  engine.input().setKey("z", false);
  playLevel(1, plainLevels(3));
  engine.input().setKey("x", true);
  stepFrames(1);
  EXPECT_EQ(engine.activeSceneName(), "LevelSelector");
  // The x key opens the level choice without changing the saved level.
  EXPECT_EQ(settings().getInt("Level"), 1);
}

TEST_F(GameManagerTest, EscapePausesOnlyWhileThePlayerHasTheControls) {
  startLevel(0, plainLevels(2), true);
  engine.input().setKey("escape", true);
  stepFrames(1);
  engine.input().setKey("escape", false);
  // PauseMenu writes this key as soon as it runs, so its absence shows that the press did nothing.
  EXPECT_FALSE(settings().hasKey("JoystickOff")) << "no pause over the instructions";
  pressOk();
  engine.input().setKey("escape", true);
  stepFrames(1);
  engine.input().setKey("escape", false);
  EXPECT_EQ(settings().getInt("JoystickOff"), 0);
  EXPECT_FALSE(g.joystick->activeSelf());
  // The pause opened by the key goes through the same 3 s ad break as the one from the button.
  stepSeconds(3.1);
  EXPECT_TRUE(g.pause->activeSelf());
}

// ---- bad content -------------------------------------------------------------------------------

TEST_F(GameManagerTest, EmptyRequiredReferenceIsReportedAndNothingBreaks) {
  errorsExpected = true;
  settings().setInt("Level", 0);
  loadScene(
      [&](Scene& s) {
        g = buildGameScene(s, plainLevels(1));
        // The reference has to be emptied after the scene is built and before its first frame, so
        // startLevel() cannot be used here.
        g.gm->StatementText.reset();
      },
      "MainScene");
  stepSeconds(4.0);
  EXPECT_TRUE(Log::contains("required reference 'StatementText' is empty"));
  // The instructions cannot finish without their text, so no button appears; pressing OK through
  // its handler must still give the player the controls.
  EXPECT_FALSE(g.ok->activeSelf());
  g.gm->StartOk();
  EXPECT_TRUE(g.joystick->activeSelf());
}

TEST_F(GameManagerTest, ZoneWithoutLevelManagerIsReportedByName) {
  errorsExpected = true;
  settings().setInt("Level", 0);
  loadScene([&](Scene& s) { g = buildGameScene(s, plainLevels(1)); }, "MainScene");
  SceneObject& stray = scene().createObject("Stray");
  // Swapped in after the load but before the first frame, in which the manager looks at its zones.
  // The message names both the object and its place in the list, so it can be found in the
  // content.
  g.gm->LevelZones[0] = &stray;
  stepFrames(1);
  EXPECT_TRUE(Log::contains("'Stray' (LevelZones[0]) carries no LevelManager"));
  // One more second of frames shows that the manager keeps running without a level manager.
  stepSeconds(1.0);
}

}  // namespace
}  // namespace hs::testing
