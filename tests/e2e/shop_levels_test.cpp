// The showroom and the zoo played start to finish by the level bot on the game's own content,
// with the coins a fresh game has earned by then (50 a level): the offers are bought with
// coins, as a player without videos would buy them.

#include <gtest/gtest.h>

#include <string>

#include "bot_play.h"

namespace hs::testing {
namespace {

using ShopLevelsTest = BotPlayTest;

TEST_F(ShopLevelsTest, TheShowroomsCarIsBoughtWithTheCoinsOfTheEarlierLevels) {
  const int coins = 13 * kCoinsALevel;
  load(13, coins);
  const std::string offer = "Levels/Level13/CarOfferZone";
  const int price = get(offer, "KitchenTask", "carPrice").get<int>();
  const int car = get(offer, "KitchenTask", "carNumber").get<int>();
  ASSERT_LE(price, coins) << "a fresh game could not pay for the car";
  ASSERT_NE(settings().getInt("Car", 0), car);
  const BotOutcome outcome = play();
  EXPECT_TRUE(outcome.finished) << outcome.where << ": " << outcome.why;
  EXPECT_EQ(settings().getInt("Car", -1), car);
  // What is left of the coins, and what the level itself paid on its success panel.
  EXPECT_EQ(settings().getInt("Coins", -1), coins - price + kCoinsALevel);
}

TEST_F(ShopLevelsTest, TheZoosTigerIsBoughtAndComesHomeInTheLookBought) {
  // The car was bought four levels earlier.
  const int coins = 17 * kCoinsALevel - 500;
  load(17, coins);
  bool tigerHome = false;
  const BotOutcome outcome =
      play([&] { tigerHome = tigerHome || activeNow("Levels/Level17/TigerHome/Tiger"); });
  EXPECT_TRUE(outcome.finished) << outcome.where << ": " << outcome.why;
  EXPECT_EQ(settings().getInt("Tiger", -1), 0) << "the first tiger shown is the one coins cover";
  EXPECT_LT(settings().getInt("Coins", -1), coins);
  EXPECT_TRUE(tigerHome) << "the tiger bought is shown once the shop has closed";
}

}  // namespace
}  // namespace hs::testing
