/*
 * Keeps coin amounts in memory in step with the settings store, and records level progress under
 * the caller's key and under "SavedLevel". The balance is read from the store at start; after that
 * each setter saves a clamped value and keeps what was saved, while the per-frame update copies
 * the balance to the text. Working out a balance after a change stores nothing: the result takes
 * effect once it is passed to the TotalCoins setter.
 */
#include "game/score_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/saved_ints.h"
#include "platform/core/engine.h"
#include "platform/scene/surviving_instance.h"
#include "platform/settings/settings_store.h"

namespace hs {

void ScoreManager::Reflect(Reflector<ScoreManager>& r) {
  r.field("coinsBar", &ScoreManager::coinsBar)
      .field("coinsText", &ScoreManager::coinsText)
      .field("coins", &ScoreManager::coins)
      .field("giftCoins", &ScoreManager::giftCoins)
      .field("levelCoins", &ScoreManager::levelCoins)
      .field("freeCoins", &ScoreManager::freeCoins)
      .op("ShowCoins", &ScoreManager::ShowCoins)
      .op("HideCoins", &ScoreManager::HideCoins)
      .check(&ScoreManager::ValidateContent);
}

void ScoreManager::ValidateContent(Diagnostics& d) const {
  for (const auto& [name, amount] :
       {std::pair{".coins", coins}, std::pair{".giftCoins", giftCoins},
        std::pair{".levelCoins", levelCoins}, std::pair{".freeCoins", freeCoins}}) {
    if (amount >= 0 && amount <= kMaxCoins) continue;
    auto at = d.at(name);
    d.error(fmt::format("{} coins: an amount is 0 to {}", amount, kMaxCoins));
  }
}
HS_DEFINE_COMPONENT(ScoreManager)

void ScoreManager::OnCreated() {
  keepFirstInstance(instance, *this);
}

void ScoreManager::OnStarted() {
  coins = readSavedInt(Engine::current().settings(), "Coins", 0, 0, kMaxCoins);
  coinsText->text = std::to_string(coins);
}

void ScoreManager::Update() {
  // Refreshed each frame, so the setter need not touch the text: a new balance shows at the next
  // update.
  coinsText->text = std::to_string(coins);
}

void ScoreManager::TotalCoins(int value) {
  coins = writeSavedInt(Engine::current().settings(), "Coins", value, 0, kMaxCoins);
}

void ScoreManager::GiftCoins(int value) {
  giftCoins = writeSavedInt(Engine::current().settings(), "GiftCoins", value, 0, kMaxCoins);
}

int ScoreManager::balanceAfter(int change) const {
  // Widened before adding: 999999999 plus 2000000000 ends at 999999999 rather than overflowing,
  // and 50 with a change of -80 ends at 0.
  return clampedInt(int64_t{coins} + change, 0, kMaxCoins);
}

void ScoreManager::ShowCoins() {
  coinsBar->object().setActive(true);
}

void ScoreManager::HideCoins() {
  coinsBar->object().setActive(false);
}

void CLProgress::Reflect(Reflector<CLProgress>&) {}
HS_DEFINE_COMPONENT(CLProgress)

void CLProgress::UpdateLevel(const std::string& key, int currentLevel) {
  SettingsStore& settings = Engine::current().settings();
  // Finishing level 4 stores 5 under the key. With SavedLevel at 8 the larger number stays, so
  // replaying an early level locks nothing.
  const int level = writeSavedInt(settings, key, int64_t{currentLevel} + 1, 0, kMaxLevelIndex);
  // Written even when it is not raised, so that a value out of range is saved clamped.
  const int unlocked = std::max(readSavedInt(settings, "SavedLevel", 0, 0, kMaxLevelIndex), level);
  writeSavedInt(settings, "SavedLevel", unlocked, 0, kMaxLevelIndex);
}

}  // namespace hs
