#include "game/score_manager.h"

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
      .op("HideCoins", &ScoreManager::HideCoins);
}
HS_DEFINE_COMPONENT(ScoreManager)

void ScoreManager::OnCreated() {
  keepFirstInstance(instance, *this);
}

void ScoreManager::OnStarted() {
  coins = Engine::current().settings().getInt("Coins", 0);
  coinsText->text = std::to_string(coins);
}

void ScoreManager::Update() {
  coinsText->text = std::to_string(coins);
}

void ScoreManager::TotalCoins(int value) {
  coins = value;
  Engine::current().settings().setInt("Coins", value);
}

void ScoreManager::GiftCoins(int value) {
  giftCoins = value;
  Engine::current().settings().setInt("GiftCoins", value);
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
  settings.setInt(key, currentLevel + 1);
  const int level = settings.getInt(key, 0);
  if (settings.getInt("SavedLevel", 0) < level) settings.setInt("SavedLevel", level);
}

}  // namespace hs
