// The wardrobe, the grocery run and the doctor's report played start to finish by the level bot
// on the game's own content, from a fresh game's store: the dress chosen is worn and saved, the
// groceries are paid with the coins the earlier levels paid, and every report page is read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/player_manager.h"
#include "bot_play.h"
#include "game/game_manager.h"
#include "game/user_selection.h"
#include "platform/material/material.h"

namespace hs::testing {
namespace {

class CarryLevelsTest : public BotPlayTest {
 protected:
  // The game scene at level `index`, from a store holding what a fresh game has earned by then.
  void load(int index) { BotPlayTest::load(index, index * kCoinsALevel); }
  UserSelection* panel() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->userSelection ? gm->userSelection->getComponent<UserSelection>() : nullptr;
  }
  PlayerManager* mother() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->player ? gm->player->getComponent<PlayerManager>() : nullptr;
  }
};

TEST_F(CarryLevelsTest, TheDressTriedLastAtTheWardrobeIsWornAndSaved) {
  load(7);
  settings().setInt("Dress", 0);
  // What she wears when the panel has closed and the level's end appears under her feet.
  std::string worn;
  std::string triedLast;
  const BotOutcome outcome = play([&] {
    if (UserSelection* shop = panel(); shop && shop->changeDress && mother())
      triedLast = mother()->playerTexture.at(static_cast<size_t>(shop->nextDressNum));
    if (worn.empty() && activeNow("Levels/Level7/Dressed"))
      worn = mother()->playerMaterial->mainTexture;
  });
  ASSERT_TRUE(outcome.finished) << outcome.where << ": " << outcome.why;
  ASSERT_FALSE(triedLast.empty()) << "no dress was tried";
  EXPECT_EQ(worn, triedLast);
  const int saved = settings().getInt("Dress", -1);
  ASSERT_GE(saved, 0);
  EXPECT_EQ(mother()->playerTexture.at(static_cast<size_t>(saved)), triedLast);
  EXPECT_NE(saved, 0) << "the bot tries every dress and keeps the last, not the first";
}

TEST_F(CarryLevelsTest, TheGroceriesArePaidAtTheTillWithTheCoinsOfTheEarlierLevels) {
  load(9);
  const int coins = 9 * kCoinsALevel;
  ASSERT_NE(panel(), nullptr);
  const int bill = panel()->groceryBill;
  ASSERT_GT(bill, 0);
  ASSERT_LE(bill, coins) << "a fresh game could not pay for the groceries";
  bool panelShown = false;
  const BotOutcome outcome = play([&] {
    panelShown = panelShown || activeNow("PopupCanvas/UserSelection/GroceryPanel/GroceryBuy");
  });
  ASSERT_TRUE(outcome.finished) << outcome.where << ": " << outcome.why;
  EXPECT_TRUE(panelShown);
  // The bill paid, and what the level itself paid on its success panel.
  EXPECT_EQ(settings().getInt("Coins", -1), coins - bill + kCoinsALevel);
}

TEST_F(CarryLevelsTest, TheDoctorsReportIsReadPageByPageToTheEnd) {
  load(14);
  ASSERT_NE(panel(), nullptr);
  std::vector<std::string> pages;
  for (const UserSelection::Report& page : panel()->reportInfo)
    pages.push_back(page.reportStatement);
  ASSERT_GE(pages.size(), 2u);
  std::vector<std::string> read;
  bool viewShown = false;
  const BotOutcome outcome = play([&] {
    UserSelection* shop = panel();
    if (!shop || !shop->reportText || !activeNow("PopupCanvas/UserSelection/ReportPanel")) return;
    const std::string& text = shop->reportText->text;
    if (!text.empty() && (read.empty() || read.back() != text)) read.push_back(text);
    viewShown = viewShown || activeNow("Levels/Level14/ReportView");
  });
  ASSERT_TRUE(outcome.finished) << outcome.where << ": " << outcome.why;
  EXPECT_EQ(read, pages);
  EXPECT_TRUE(viewShown) << "the pages are read over their own view";
}

}  // namespace
}  // namespace hs::testing
