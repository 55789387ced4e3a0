/*
 * Measures fades frame by frame and listens to the audio backend's recorded events. The fader
 * tests record the image's opacity after the call and after each frame, then count the changes, so
 * both the step size and the number of steps are pinned. Later fixtures start a real game scene to
 * see when a fade brings the interface back and which sounds buttons and level endings make. They
 * attach their counters or clear the event list after setup, so that setup itself is not counted.
 * The last test reads the shipped music file directly to get its length.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "game_scene.h"

namespace hs::testing {
namespace {

class FaderTest : public GameTest {
 protected:
  // Builds a fresh scene with one fader and its image on the same object. The raw pointers are
  // good until the next load, so a test that loops calls this again for each case.
  void loadFader() {
    loadScene([&](Scene& s) {
      SceneObject& o = s.createObject("Fader");
      fader = &o.addComponent<Fader>();
      image = &o.addComponent<Image>();
      fader->image = image;
      fader->color = {0.1f, 0.2f, 0.3f, 1.f};
    });
    faderObject = &fader->object();
  }

  // The image's opacity right after the call and after each following frame, until the fader
  // hides itself or `frames` have passed.
  std::vector<float> record(FadeAction action, int frames) {
    image->color.a = 0.5f;  // a value no ramp passes through
    std::vector<float> seen;
    fader->Fade(action);
    seen.push_back(image->color.a);
    // A fade that ends by hiding the fader stops the recording early; one that stays shown, such
    // as FadeIn, uses up `frames` and yields `frames` + 1 values.
    for (int i = 0; i < frames && faderObject->activeSelf(); ++i) {
      stepFrames(1);
      seen.push_back(image->color.a);
    }
    return seen;
  }
  // Counts the values that differ from the one before them, so frames of a hold add nothing.
  // Starting from 0.5, {0.05, 0.1, 0.1} gives 2: the step taken inside the call counts, the
  // repeated value does not.
  static int changes(const std::vector<float>& seen, float before = 0.5f) {
    int n = 0;
    float last = before;
    for (float a : seen) {
      if (a != last) ++n;
      last = a;
    }
    return n;
  }

  Fader* fader = nullptr;
  Image* image = nullptr;
  SceneObject* faderObject = nullptr;
};

TEST_F(FaderTest, CreatedFaderRegistersAndHidesItself) {
  loadFader();
  EXPECT_EQ(Fader::Instance.get(), fader);
  EXPECT_FALSE(faderObject->activeSelf());
}

TEST_F(FaderTest, EveryActionRampsInExactly21StepsOfOneFrameEach) {
  struct Case {
    FadeAction action;
    int ramps;
    float first, last;
    bool staysShown;
  };
  // Steps are 0.05 each, and 21 of them overshoot the end: up from 0 gives 0.05 to 1.05, down from
  // 1 gives 0.95 to -0.05. A double fade turns round at the overshot value, so 1.05 - 21 * 0.05
  // ends at 0 and -0.05 + 21 * 0.05 ends at 1.
  for (const Case& c : {Case{FadeAction::FadeIn, 1, 0.05f, 1.05f, true},
                        Case{FadeAction::FadeOut, 1, 0.95f, -0.05f, false},
                        Case{FadeAction::FadeInAndOut, 2, 0.05f, 0.f, false},
                        Case{FadeAction::FadeOutAndIn, 2, 0.95f, 1.f, false}}) {
    SCOPED_TRACE(static_cast<int>(c.action));
    loadFader();
    // A hold of 0.5 s is about 30 frames; with 42 steps the longest fade takes some 72 frames and
    // fits well within the 200 recorded.
    fader->waitTime = 0.5f;
    const std::vector<float> seen = record(c.action, 200);
    // The first step is taken inside the call.
    EXPECT_NEAR(seen.front(), c.first, 1e-4f);
    EXPECT_EQ(changes(seen), 21 * c.ramps);
    EXPECT_NEAR(seen.back(), c.last, 1e-4f);
    EXPECT_NEAR(fader->colorValue, c.last, 1e-4f);
    EXPECT_NEAR(fader->color.a, c.last, 1e-4f);
    EXPECT_EQ(image->color.r, 0.1f);
    EXPECT_EQ(image->color.b, 0.3f);
    // A frame may hold still or take one step. Two steps in one frame would still give the right
    // end value, which is why neighbours are compared as well.
    for (size_t i = 1; i < seen.size(); ++i)
      EXPECT_LE(std::fabs(seen[i] - seen[i - 1]), 0.05f + 1e-4f)
          << "more than one step in frame " << i;
    EXPECT_EQ(faderObject->activeSelf(), c.staysShown);
  }
}

TEST_F(FaderTest, FadeOutAfterAnOpaqueFadeClearsAndHides) {
  loadFader();
  record(FadeAction::FadeIn, 40);
  EXPECT_TRUE(faderObject->activeSelf());
  // The first fade left the opacity at 1.05 and record() then set the image to 0.5. The ramp still
  // takes its full 21 steps, so it starts from neither of these leftovers.
  const std::vector<float> seen = record(FadeAction::FadeOut, 40);
  EXPECT_EQ(changes(seen), 21);
  EXPECT_FALSE(faderObject->activeSelf());
  EXPECT_LT(image->color.a, 0.f);
}

TEST_F(FaderTest, TimeScaleZeroHoldsTheFade) {
  loadFader();
  fader->Fade(FadeAction::FadeOut);
  engine.time().setTimeScale(0.f);
  // Thirty frames are more than the whole ramp needs, so an unscaled fade would be over. Only the
  // step taken inside the call shows; the 20 left fit into the 25 frames below.
  stepFrames(30);
  EXPECT_NEAR(image->color.a, 0.95f, 1e-4f);
  engine.time().setTimeScale(1.f);
  stepFrames(25);
  EXPECT_FALSE(faderObject->activeSelf());
}

TEST_F(FaderTest, UndefinedActionIsLoggedShowsTheFaderAndStartsNothing) {
  loadFader();
  image->color.a = 0.5f;
  ASSERT_EQ(callOperation(*fader, "Fade", 7, noRefs()), "");
  EXPECT_TRUE(Log::contains("<color=red>Intended Error: </color> Fade Action 7 Not defined"));
  EXPECT_TRUE(faderObject->activeSelf());
  // No routine may be waiting: the fader object is shown, but no ramp was started for the unknown
  // number.
  EXPECT_EQ(engine.routines().waitingCount(), 0u);
  stepFrames(5);
  EXPECT_EQ(image->color.a, 0.5f);
  bool atInfo = false;
  // Draining empties the log, so this comes after the Contains check above. The message must be at
  // Info level although its text speaks of an error.
  for (const LogLine& line : Log::drain())
    if (line.text.find("Fade Action 7") != std::string::npos) atInfo = line.level == LogLevel::Info;
  EXPECT_TRUE(atInfo);
}

// ---- the interface fade of the game scene ------------------------------------------------------

class InterfaceFadeTest : public GameTest {
 protected:
  // Starts level 0 and presses OK so that the interface is up, then attaches the counters. They
  // are set to zero last, so the tests count just the showings that come after setup.
  void SetUp() override {
    startLevel(0, plainLevels(2));
    pressOk();
    stepSeconds(1.0);
    guiShown = &g.gui[0]->addComponent<ShowCounter>();
    coinsShown = &g.services.coinsBar->addComponent<ShowCounter>();
    guiShown->shown = coinsShown->shown = 0;
  }
  ShowCounter* guiShown = nullptr;
  ShowCounter* coinsShown = nullptr;
};

TEST_F(InterfaceFadeTest, InFadeONBringsTheInterfaceBackOnceAtTheVeryEnd) {
  g.fader->waitTime = 5.f;  // the controller sets the hold to 1 s after starting the fade
  g.gm->InFadeON();
  EXPECT_FALSE(g.gui[0]->activeSelf());
  EXPECT_FALSE(g.map->activeSelf());
  EXPECT_FALSE(g.services.coinsBar->activeSelf());
  EXPECT_TRUE(g.fader->inFade);
  EXPECT_EQ(g.fader->waitTime, 1.f);
  // 21 steps up, 1 s black, 20 more frames down: not yet.
  stepFrames(20 + 60 + 21);
  EXPECT_EQ(guiShown->shown, 0);
  EXPECT_EQ(coinsShown->shown, 0);
  EXPECT_TRUE(g.fader->object().activeSelf());
  // Three more frames finish the way down; the interface returns in the same stretch in which the
  // fader hides.
  stepFrames(3);
  EXPECT_EQ(guiShown->shown, 1);
  EXPECT_EQ(coinsShown->shown, 1);
  EXPECT_TRUE(g.map->activeSelf());
  EXPECT_FALSE(g.fader->inFade);
  EXPECT_FALSE(g.fader->object().activeSelf());
  // Two further seconds would reveal a second, late showing of the interface.
  stepFrames(120);
  EXPECT_EQ(guiShown->shown, 1);
  EXPECT_EQ(coinsShown->shown, 1);
}

TEST_F(InterfaceFadeTest, PlainFadeInAndOutLeavesTheInterfaceAlone) {
  // The interface is hidden first, so that a fade which wrongly restored it would be seen.
  g.gm->GuiOff();
  g.gm->FadeInAndOut();
  stepSeconds(3.0);
  EXPECT_FALSE(g.fader->object().activeSelf());
  EXPECT_EQ(guiShown->shown, 0);
  EXPECT_EQ(coinsShown->shown, 0);
  EXPECT_FALSE(g.gui[0]->activeSelf());
}

// ---- sound -------------------------------------------------------------------------------------

class SoundTest : public GameTest {
 protected:
  // The frame after the load lets the music start; its events are dropped so that tests begin with
  // an empty list.
  void SetUp() override {
    loadScene([&](Scene& s) { addSoundManager(s, services); });
    stepFrames(1);
    audio->events.clear();
  }
  Services services;
};

TEST_F(SoundTest, PlayFXPlaysEachEffectOnceAtFullScale) {
  // With the source at 0.8, a reported level of 0.8 means the effect itself was played at scale 1.
  services.fx->setVolume(0.8f);
  const std::vector<std::pair<int, std::string>> table = {
      {0, "click"}, {1, "open"}, {2, "close"}, {3, "success"}, {4, "fail"}};
  for (const auto& [value, clip] : table) {
    audio->events.clear();
    ASSERT_EQ(callOperation(*services.sound, "PlayFX", value, noRefs()), "");
    ASSERT_EQ(audio->events.size(), 1u) << value;
    EXPECT_EQ(audio->events[0].kind, AudioBackend::Event::OneShot);
    EXPECT_EQ(audio->events[0].clip, clip);
    EXPECT_FLOAT_EQ(audio->events[0].volume, 0.8f);
  }
}

TEST_F(SoundTest, UndefinedEffectIsLoggedAndPlaysNothing) {
  // One number just past the last effect and one below the first, so both ends of the range are
  // covered.
  for (int value : {5, -1}) {
    services.sound->PlayFX(static_cast<FXType>(value));
    EXPECT_TRUE(Log::contains("<color=red>Intended Error: </color> FX type " +
                              std::to_string(value) + " Not defined"));
  }
  EXPECT_TRUE(audio->events.empty());
}

TEST_F(SoundTest, PropertiesWorkOnTheTwoSources) {
  SoundManager& sound = *SoundManager::Instance;
  sound.MusicVoulme(0.25f);
  sound.MusicMute(true);
  sound.SoundMute(true);
  EXPECT_FLOAT_EQ(services.music->volume(), 0.25f);
  EXPECT_FLOAT_EQ(sound.MusicVoulme(), 0.25f);
  EXPECT_TRUE(sound.MusicMute());
  EXPECT_TRUE(services.fx->mute());
  audio->events.clear();
  // A muted source still passes the one-shot to the backend, at level 0 instead of 0.5.
  sound.PlayOneShot({"bell"}, 0.5f);
  ASSERT_EQ(audio->events.size(), 1u);
  EXPECT_EQ(audio->events[0].clip, "bell");
  EXPECT_EQ(audio->events[0].volume, 0.f);  // muted
}

TEST_F(SoundTest, LevelChangesOfAPlayingSourceAreHeardAtOnce) {
  SoundManager& sound = *SoundManager::Instance;
  sound.MusicVoulme(0.5f);
  sound.MusicMute(true);
  sound.MusicMute(false);
  std::vector<float> levels;
  for (const auto& e : audio->events) {
    EXPECT_EQ(e.kind, AudioBackend::Event::Volume);
    EXPECT_EQ(e.clip, "theme");
    levels.push_back(e.volume);
  }
  // The three calls give exactly three events: the new level, silence, and the same level again,
  // so muting does not lose the volume.
  EXPECT_THAT(levels, ::testing::ElementsAre(0.5f, 0.f, 0.5f));
  // The effects source plays only one-shots: a new level waits for the next one.
  audio->events.clear();
  sound.SoundMute(true);
  EXPECT_TRUE(audio->events.empty());
}

// ---- the buttons of the game scene -------------------------------------------------------------

class ButtonSoundTest : public GameTest {};

TEST_F(ButtonSoundTest, EveryButtonOfThePanelsClicksOnceWhenPressed) {
  for (const char* handler : {"StartOk", "PauseMenu", "Resume", "ShowSetting", "HideSetting",
                              "Goodjobok", "NextLevel", "HomeSuccess", "Restart", "Home"}) {
    SCOPED_TRACE(handler);
    startLevel(0, plainLevels(2));
    // pressOk() would press the very button under test, so this case just waits 4 s for the
    // instructions to be up.
    if (std::string_view(handler) == "StartOk")
      stepSeconds(4.0);
    else
      pressOk();
    audio->events.clear();
    ASSERT_EQ(callOperation(*g.gm, handler, nullptr, noRefs()), "");
    EXPECT_EQ(oneShots("click"), 1);
    stepFrames(1);  // the scene loads the buttons ask for are done before the next level starts
  }
}

TEST_F(ButtonSoundTest, TheEndOfALevelSoundsSuccessOrFail) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "failed");
    startLevel(0, plainLevels(2));
    pressOk();
    audio->events.clear();
    if (won)
      g.gm->LevelComplete();
    else
      g.gm->failLevel();
    // The sound comes about 2 s after the level ends, so 2.5 s covers it.
    stepSeconds(2.5);
    EXPECT_EQ(oneShots("success"), won ? 1 : 0);
    EXPECT_EQ(oneShots("fail"), won ? 0 : 1);
    EXPECT_EQ(oneShots("click"), 0);
  }
}

// ---- the shipped music -------------------------------------------------------------------------

// The length of an Ogg Vorbis file: the last page's sample position over the stream's rate.
double oggSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Marks the start of the identification header: after these 7 bytes come 4 for the version and 1
  // for the channels, which puts the sample rate at offset 12.
  const size_t header = bytes.find("\x01vorbis");
  const size_t lastPage = bytes.rfind("OggS");
  // An unreadable or foreign file gives 0, as does a zero rate below, and 0 fails the one-minute
  // check.
  if (header == std::string::npos || lastPage == std::string::npos) return 0;
  // Reads a little-endian number from its highest byte down: the bytes 44 AC 00 00 become 0xAC44,
  // or 44100. The cast to uint8_t keeps bytes of 0x80 and above from being sign-extended into the
  // result.
  const auto little = [&](size_t at, int count) {
    uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  const uint64_t rate = little(header + 12, 4);
  // In a page header the 8-byte sample position follows the 4-byte mark, a version byte and a flag
  // byte, hence offset 6.
  return rate ? static_cast<double>(little(lastPage + 6, 8)) / static_cast<double>(rate) : 0;
}

TEST(ShippedMusic, IsAnOggOfAtLeastAMinuteThatNoWavShadows) {
  const std::filesystem::path music =
      std::filesystem::path(HEARTHSIDE_CONTENT_DIR) / "sounds/music";
  EXPECT_FALSE(std::filesystem::exists(music / "home_theme.wav"));  // it would be played instead
  EXPECT_GE(oggSeconds(music / "home_theme.ogg"), 60.0);
}

}  // namespace
}  // namespace hs::testing
