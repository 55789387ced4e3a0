#pragma once

#include <functional>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"
#include "ui/scale_animation.h"

namespace hs {

// The main menu: the daily reward calendar when a reward is due, else the menu's buttons (play,
// settings, exit, rate, more games, privacy, consent, free coins).
class MainMenuManager final : public Component {
  HS_COMPONENT(MainMenuManager)
 public:
  enum class MenuState { MainMenu = 0, Setting = 1, Exit = 2, Store = 3, DailyReward = 4 };

  struct Rewards {
    Handle<Button> rewardButton;
    int rewardAmount = 0;
    // Optional: pulses while the day can be collected.
    Handle<ScaleAnimation> animation;
    // Optional: lit on the day that can be collected.
    Handle<SceneObject> glow;
    static constexpr const char* kRecordName = "MainMenuManager.Rewards";
    static void Reflect(Reflector<Rewards>& r);
  };

  MenuState currentMenuState = MenuState::MainMenu;
  static inline Handle<MainMenuManager> Instance;

  Handle<Canvas> mainCanvas;
  Handle<Canvas> otherCanvas;
  Handle<Image> exitPanel;
  Handle<Image> settingPanel;
  Handle<Image> rewardsPanel;
  Handle<Image> successPanel;
  std::vector<Rewards> rewards;
  int _Today = 0;
  int _NextDay = 0;
  Handle<Image> videoWatchPopup;
  Handle<Image> videoWatchedPopup;
  Handle<Text> videoWatchedText;
  Sprite videoNotAvailble;
  Sprite videoWatched;
  Handle<Image> ratePanel;
  Handle<Button> ManageConsent_btn;

  void PlayLevel();
  void ShowSetting();
  void HideSetting();
  void ShowExit();
  void NOExit();
  void YesExit();
  void ShowRate();
  void RateUs();
  void MoreGames();
  void Privacy();
  void ShowVideoWatch();
  void HideVideoWatch();
  void VideoWatch();
  void DoubleCoins();
  void RewardsCollected();

  void RewardsCheck();
  void CollectReward(int day);
  void VideoWatched();
  void DoubledCoins();
  void VideoNotAvailable();

  void ValidateContent(Diagnostics& d) const;

  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  void showCanvas(const Handle<Canvas>& canvas, bool shown);
  void showResult(const Sprite& picture, const std::string& message);
  void afterAdBreak(std::function<void()> then);
  std::function<void()> later(void (MainMenuManager::*action)());
  void offerConsentOptions();
  bool rewardDue();
  void forgetRewardListener();
  static void markDay(Rewards& day, bool due);
  Handle<Button> rewardButton_;
  Button::ListenerId rewardListener_ = 0;
  int calendarDay();
};

}  // namespace hs
