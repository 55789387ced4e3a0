#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The coin balance and the coin bar. The first copy lives for the whole run; a copy that comes
// with a later scene removes itself.
class ScoreManager final : public Component {
  HS_COMPONENT(ScoreManager)
 public:
  Handle<Image> coinsBar;
  Handle<Text> coinsText;
  int coins = 0;
  int giftCoins = 0;
  int levelCoins = 0;
  int freeCoins = 0;

  static inline Handle<ScoreManager> instance;
  static inline Handle<ScoreManager>& Instance = instance;

  // Every change of the balance goes through here and is saved at once.
  int TotalCoins() const { return coins; }
  void TotalCoins(int value);
  int GiftCoins() const { return giftCoins; }
  void GiftCoins(int value);
  // The balance after a change, kept between 0 and kMaxCoins however large the change.
  int balanceAfter(int change) const;

  void ShowCoins();
  void HideCoins();

  // Coin amounts in content are never negative and fit a balance.
  void ValidateContent(Diagnostics& d) const;

  void OnCreated() override;
  void OnStarted() override;
  void Update() override;
};

// Records that a level was completed: the next level to play and the highest unlocked one.
class CLProgress final : public Component {
  HS_COMPONENT(CLProgress)
 public:
  void UpdateLevel(const std::string& key, int currentLevel);
};

}  // namespace hs
