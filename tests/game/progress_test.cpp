/*
 * Checks what outlives a scene load: the saved coins and levels, and the score and sound managers.
 * The tests build small scenes in code, step frames where a manager has to start, then compare the
 * manager, the text or audio it drives, and the settings store. When a second manager appears in a
 * later scene, it has to remove itself while the first stays behind Instance.
 */
#include <gmock/gmock.h>

#include <limits>

#include "game/saved_ints.h"
#include "game_scene.h"

namespace hs::testing {
namespace {

class ProgressTest : public GameTest {};

TEST_F(ProgressTest, LaterScoreManagerRemovesItselfAndTheFirstKeepsBalanceAndBar) {
  settings().setInt("Coins", 40);
  Services first;
  loadScene([&](Scene& s) { addScoreManager(s, first); }, "MainMenu");
  stepFrames(1);
  EXPECT_EQ(first.score->coins, 40);
  EXPECT_EQ(first.coinsText->text, "40");
  first.score->TotalCoins(first.score->coins + 30);

  Services second;
  loadScene([&](Scene& s) { addScoreManager(s, second, 999); }, "MainScene");
  // Taken before any frame runs, because the second manager goes during the next frames. After
  // that second.score must not be followed, and only the handle can tell that it is gone.
  Handle<ScoreManager> later(second.score);
  stepFrames(2);
  EXPECT_TRUE(later.empty());
  EXPECT_EQ(ScoreManager::Instance.get(), first.score);
  EXPECT_EQ(first.score->coins, 70);
  EXPECT_EQ(first.coinsText->text, "70");
  EXPECT_EQ(first.score->levelCoins, 50);
  first.score->HideCoins();
  EXPECT_FALSE(first.coinsBar->activeSelf());
  first.score->ShowCoins();
  EXPECT_TRUE(first.coinsBar->activeInHierarchy());
  // The bar shows the balance in memory every frame.
  first.score->coins = 5;
  stepFrames(1);
  EXPECT_EQ(first.coinsText->text, "5");
}

TEST_F(ProgressTest, TotalCoinsIsSavedAtOnceAndReadBackByTheNextCounter) {
  Services first;
  loadScene([&](Scene& s) { addScoreManager(s, first); });
  stepFrames(1);
  first.score->TotalCoins(123);
  EXPECT_EQ(settings().getInt("Coins"), 123);
  first.score->GiftCoins(20);
  EXPECT_EQ(settings().getInt("GiftCoins"), 20);

  // As after a restart of the app: a fresh counter reads the saved balance.
  engine.destroy(first.score->object());
  // The old counter must be gone before the fresh one starts, since a later manager removes itself
  // while an earlier one lives.
  stepFrames(1);
  Services fresh;
  loadScene([&](Scene& s) { addScoreManager(s, fresh); });
  stepFrames(1);
  EXPECT_EQ(ScoreManager::Instance.get(), fresh.score);
  EXPECT_EQ(fresh.score->coins, 123);
}

TEST_F(ProgressTest, UpdateLevelSavesTheNextLevelAndOnlyRaisesTheUnlockedOne) {
  struct Case {
    int finished;
    int savedBefore;  // -1: absent
    int level, savedLevel;
  };
  // Finishing 3 saves level 4; a SavedLevel of 2 rises to 4, while 7 stays 7. Finishing the
  // largest int must end at kMaxLevelIndex, as adding one to it would overflow.
  for (const Case& c :
       {Case{3, 1, 4, 4}, Case{0, 4, 1, 4}, Case{3, -1, 4, 4}, Case{3, 7, 4, 7}, Case{3, 2, 4, 4},
        Case{3, 4, 4, 4},
        Case{std::numeric_limits<int>::max(), -1, kMaxLevelIndex, kMaxLevelIndex}}) {
    SCOPED_TRACE(::testing::Message()
                 << "finished " << c.finished << ", SavedLevel " << c.savedBefore);
    // A new store for each case keeps the last case's SavedLevel out, so -1 really means absent.
    engine.setSettings(SettingsStore::openInMemory());
    if (c.savedBefore >= 0) settings().setInt("SavedLevel", c.savedBefore);
    CLProgress* progress = nullptr;
    loadScene([&](Scene& s) { progress = &s.createObject("P").addComponent<CLProgress>(); });
    progress->UpdateLevel("Level", c.finished);
    EXPECT_EQ(settings().getInt("Level"), c.level);
    EXPECT_EQ(settings().getInt("SavedLevel"), c.savedLevel);
  }
}

TEST_F(ProgressTest, LaterSoundManagerRemovesItselfAndTheMusicGoesOn) {
  Services first;
  loadScene([&](Scene& s) { addSoundManager(s, first, "theme"); }, "MainMenu");
  stepFrames(1);
  EXPECT_TRUE(first.music->isPlaying());
  EXPECT_TRUE(first.music->loop);

  Services second;
  loadScene([&](Scene& s) { addSoundManager(s, second, "other"); }, "MainScene");
  Handle<SoundManager> later(second.sound);
  stepFrames(2);
  EXPECT_TRUE(later.empty());
  EXPECT_EQ(SoundManager::Instance.get(), first.sound);
  // A single Play and no Stop over the whole test show that the theme ran on rather than being
  // restarted.
  int plays = 0;
  for (const auto& e : audio->events) {
    EXPECT_NE(e.clip, "other");
    if (e.kind == AudioBackend::Event::Play) ++plays;
    EXPECT_NE(e.kind, AudioBackend::Event::Stop);
  }
  EXPECT_EQ(plays, 1);
  EXPECT_TRUE(first.music->isPlaying());
}

}  // namespace
}  // namespace hs::testing
