/*
 * Runs the menu as panels on two canvases: opening a panel shows the other canvas and hides the
 * main one, and closing it does the reverse. On start it checks the calendar; a due reward binds
 * one day's button to CollectReward(), which pays, saves the next day and shows the success panel,
 * where a video can double the gift. Ad breaks and videos answer through callbacks that may
 * outlive the menu, so those that touch it hold a handle and test it first.
 */
#include "frontend/main_menu_manager.h"

#include <fmt/format.h>

#include "ads/ad_load.h"
#include "ads/ad_management.h"
#include "frontend/daily_calendar.h"
#include "game/saved_ints.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "game/watch_video.h"
#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/core/engine.h"
#include "platform/settings/settings_store.h"

namespace hs {

void MainMenuManager::Rewards::Reflect(Reflector<Rewards>& r) {
  r.field("rewardButton", &Rewards::rewardButton)
      .field("rewardAmount", &Rewards::rewardAmount)
      .field("animation", &Rewards::animation)
      .field("glow", &Rewards::glow);
}

// VideoWatched, DoubledCoins and VideoNotAvailable are not registered as operations: they are the
// answers to a video request and are handed over through later().
void MainMenuManager::Reflect(Reflector<MainMenuManager>& r) {
  r.field("currentMenuState", &MainMenuManager::currentMenuState)
      .field("mainCanvas", &MainMenuManager::mainCanvas)
      .field("otherCanvas", &MainMenuManager::otherCanvas)
      .field("exitPanel", &MainMenuManager::exitPanel)
      .field("settingPanel", &MainMenuManager::settingPanel)
      .field("rewardsPanel", &MainMenuManager::rewardsPanel)
      .field("successPanel", &MainMenuManager::successPanel)
      .field("rewards", &MainMenuManager::rewards)
      .field("_Today", &MainMenuManager::_Today)
      .field("_NextDay", &MainMenuManager::_NextDay)
      .field("videoWatchPopup", &MainMenuManager::videoWatchPopup)
      .field("videoWatchedPopup", &MainMenuManager::videoWatchedPopup)
      .field("videoWatchedText", &MainMenuManager::videoWatchedText)
      .field("videoNotAvailble", &MainMenuManager::videoNotAvailble)
      .field("videoWatched", &MainMenuManager::videoWatched)
      .field("ratePanel", &MainMenuManager::ratePanel)
      .field("ManageConsent_btn", &MainMenuManager::ManageConsent_btn)
      .op("PlayLevel", &MainMenuManager::PlayLevel)
      .op("ShowSetting", &MainMenuManager::ShowSetting)
      .op("HideSetting", &MainMenuManager::HideSetting)
      .op("ShowExit", &MainMenuManager::ShowExit)
      .op("NOExit", &MainMenuManager::NOExit)
      .op("YesExit", &MainMenuManager::YesExit)
      .op("ShowRate", &MainMenuManager::ShowRate)
      .op("RateUs", &MainMenuManager::RateUs)
      .op("MoreGames", &MainMenuManager::MoreGames)
      .op("Privacy", &MainMenuManager::Privacy)
      .op("ShowVideoWatch", &MainMenuManager::ShowVideoWatch)
      .op("HideVideoWatch", &MainMenuManager::HideVideoWatch)
      .op("VideoWatch", &MainMenuManager::VideoWatch)
      .op("DoubleCoins", &MainMenuManager::DoubleCoins)
      .op("RewardsCollected", &MainMenuManager::RewardsCollected)
      .op("RewardsCheck", &MainMenuManager::RewardsCheck)
      .op("CollectReward", &MainMenuManager::CollectReward)
      .check(&MainMenuManager::ValidateContent);
}
HS_DEFINE_COMPONENT(MainMenuManager)

namespace {

SettingsStore& settings() {
  return Engine::current().settings();
}

void showCoins(bool shown) {
  if (!ScoreManager::Instance) return;
  if (shown)
    ScoreManager::Instance->ShowCoins();
  else
    ScoreManager::Instance->HideCoins();
}

AdManagement* ads() {
  return AdManagement::instance.get();
}

}  // namespace

// Keeps the rule the calendar code rests on: calendarDay() falls back to index 0, and
// RewardsCheck() indexes the list with the result, so there must be at least one entry.
void MainMenuManager::ValidateContent(Diagnostics& d) const {
  if (rewards.empty()) {
    auto at = d.at(".rewards");
    d.error("the calendar needs at least one day");
  }
  for (size_t i = 0; i < rewards.size(); ++i) {
    // Both ends are allowed, so 0 and kMaxCoins pass while -1 is reported. The loop goes on after
    // an error, so one run names every bad day.
    if (rewards[i].rewardAmount >= 0 && rewards[i].rewardAmount <= kMaxCoins) continue;
    auto at = d.at(fmt::format(".rewards[{}].rewardAmount", i));
    d.error(fmt::format("{} coins: an amount is 0 to {}", rewards[i].rewardAmount, kMaxCoins));
  }
}

void MainMenuManager::OnCreated() {
  Instance = this;
}

void MainMenuManager::OnDestroyed() {
  // Cleared only while it still points here, so a menu created later keeps its own registration.
  if (Instance.get() == this) Instance.reset();
}

void MainMenuManager::OnStarted() {
  Engine::current().time().setTimeScale(1.f);
  if (AdManagement* a = ads()) a->ShowSmallBanner();
  RewardsCheck();
  showCanvas(mainCanvas, true);
  offerConsentOptions();
}

void MainMenuManager::offerConsentOptions() {
  // Switched off first, so that each early return below leaves the button dead. The test runs
  // once, when the menu starts; a consent flow that completes later does not enable the button on
  // this visit.
  ManageConsent_btn->interactable = false;
  AdManagement* a = ads();
  if (!a || !a->_consentController || !a->_consentController->IsConsentGatheringComplete()) return;
  ManageConsent_btn->interactable = true;
  // The listener keeps a handle rather than a raw pointer and tests it on every click, because the
  // controller belongs to the ad service and not to the menu.
  Handle<ConsentController> consent = a->_consentController;
  ManageConsent_btn->addListener([consent] {
    playFX(FXType::ButtonClick);
    if (consent) consent->ShowPrivacyOptionsForm();
  });
}

void MainMenuManager::showCanvas(const Handle<Canvas>& canvas, bool shown) {
  canvas->object().setActive(shown);
}

// Turns a member function into a plain callback for work that finishes later. If the menu has gone
// by then the callback does nothing; otherwise the action runs inside the engine's guarded() call,
// under the label "menu action".
std::function<void()> MainMenuManager::later(void (MainMenuManager::*action)()) {
  return [self = Handle<MainMenuManager>(this), action] {
    if (self)
      Engine::current().guarded(self.get(), "menu action", [&] { (self.get()->*action)(); });
  };
}

// Takes over the continuation and hands it to the ad break panel. With no panel it runs before
// this method returns, so callers must not count on their own following lines running first.
void MainMenuManager::afterAdBreak(std::function<void()> then) {
  if (AdLoad::Instance) {
    AdLoad::Instance->ShowPanel(std::move(then));
    return;
  }
  Log::warning("there is no ad break panel (AdLoad); the menu goes on at once");
  then();
}

// ---- the daily reward calendar -----------------------------------------------------------------

int MainMenuManager::calendarDay() {
  // With 7 rewards a saved 0 to 6 is used as it stands. Collecting day 6 saves 7, which is out of
  // range, so the next check stores 0 and the calendar begins again.
  const int saved = settings().getInt("CollectedDay");
  if (saved >= 0 && saved < static_cast<int>(rewards.size())) return saved;
  // Past the calendar's end (or a value no build writes): the calendar starts over.
  settings().setInt("CollectedDay", 0);
  return 0;
}

// Besides giving the answer it refreshes _Today and _NextDay. The next-day setting is read after
// startIfNew(), so anything that call stores is already counted.
bool MainMenuManager::rewardDue() {
  const LocalDate today = Engine::current().time().localDate();
  DailyCalendar calendar(settings());
  calendar.startIfNew(today);
  _NextDay = settings().getInt(DailyCalendar::kNextDayKey);
  _Today = today.dayOfYear();
  return calendar.due(today);
}

void MainMenuManager::RewardsCheck() {
  // Set ahead of the test and put back to MainMenu below when nothing is due.
  currentMenuState = MenuState::DailyReward;
  // Read before the due test, so a finished calendar is wound back to day 0 even on a visit that
  // pays nothing.
  const int day = calendarDay();
  if (!rewardDue()) {
    showCoins(true);
    showCanvas(mainCanvas, true);
    currentMenuState = MenuState::MainMenu;
    return;
  }
  showCanvas(mainCanvas, false);
  showCanvas(otherCanvas, true);
  rewardsPanel->object().setActive(true);
  // Every day is switched off before one is switched on, so a repeated check leaves no earlier day
  // lit or clickable.
  for (Rewards& reward : rewards) {
    reward.rewardButton->interactable = false;
    markDay(reward, false);
  }
  Rewards& today = rewards[day];
  // A check run again replaces the day's listener rather than stacking a second payment.
  forgetRewardListener();
  Handle<MainMenuManager> self(this);
  // The button is remembered with its listener id because the id is only of use on the button that
  // issued it.
  rewardButton_ = today.rewardButton;
  // The day is captured by value: the click comes long after this method has ended, and it must
  // pay the day that was lit.
  rewardListener_ = today.rewardButton->addListener([self, day] {
    if (self) self->CollectReward(day);
  });
  today.rewardButton->interactable = true;
  markDay(today, true);
}

// The ring first: a pulse on the ring itself starts only once the ring is shown.
void MainMenuManager::markDay(Rewards& day, bool due) {
  if (day.glow) day.glow->setActive(due);
  if (day.animation) day.animation->setEnabled(due);
}

// The button and the id are kept as a pair, and an id of 0 stands for no listener. A second call
// finds neither and removes nothing.
void MainMenuManager::forgetRewardListener() {
  if (rewardButton_ && rewardListener_) rewardButton_->removeListener(rewardListener_);
  rewardButton_.reset();
  rewardListener_ = 0;
}

void MainMenuManager::CollectReward(int day) {
  // The method is also registered as an operation, so the day need not come from RewardsCheck().
  // With 7 rewards, 0 to 6 pass, and -1 or 7 is logged and changes nothing.
  if (day < 0 || day >= static_cast<int>(rewards.size())) {
    Log::error(fmt::format("MainMenuManager on '{}': calendar day {} does not exist",
                           object().path(), day));
    return;
  }
  Rewards& reward = rewards[day];
  markDay(reward, false);
  // One payment per check: the day's button is spent once it has paid.
  reward.rewardButton->interactable = false;
  forgetRewardListener();
  ScoreManager* score = ScoreManager::Instance.get();
  if (score) {
    // The amount is recorded as the gift first and then read back for the payment. DoubledCoins()
    // reads the same gift again later: a reward of 50 puts 50 through balanceAfter() here and
    // another 50 after the video.
    score->GiftCoins(reward.rewardAmount);
    score->TotalCoins(score->balanceAfter(score->GiftCoins()));
  } else {
    Log::warning("there is no coin counter (ScoreManager); the day's coins are not paid");
  }
  if (Text* amount = successPanel->object().getComponentInChildren<Text>(true))
    amount->text = fmt::format("You Got {} Coins.", reward.rewardAmount);
  playFX(FXType::ButtonClick);
  // This marks today's date as collected, while the setting below moves the calendar index on:
  // collecting day 2 saves 3. Both happen even when there is no coin counter to pay into.
  DailyCalendar(settings()).collected(Engine::current().time().localDate());
  settings().setInt("CollectedDay", day + 1);
  showCoins(false);
  successPanel->object().setActive(true);
  rewardsPanel->object().setActive(false);
}

// Only closes the success panel and returns to the menu; CollectReward() has already paid and
// saved.
void MainMenuManager::RewardsCollected() {
  playFX(FXType::ButtonClick);
  successPanel->object().setActive(false);
  showCanvas(otherCanvas, false);
  showCanvas(mainCanvas, true);
  showCoins(true);
  currentMenuState = MenuState::MainMenu;
}

// The click itself pays nothing. The second payment waits for the video's success callback, and
// the other callback only shows a message.
void MainMenuManager::DoubleCoins() {
  playFX(FXType::ButtonClick);
  WatchVideo::WatchRewardedVideo(later(&MainMenuManager::DoubledCoins),
                                 later(&MainMenuManager::VideoNotAvailable));
}

void MainMenuManager::DoubledCoins() {
  // The balance already holds the gift once, so adding it one more time makes the double.
  if (ScoreManager* score = ScoreManager::Instance.get())
    score->TotalCoins(score->balanceAfter(score->GiftCoins()));
  successPanel->object().setActive(false);
  Log::info("dcoin");
  showResult(videoWatched, "Your Daily Rewards have been doubled.");
}

// ---- free coins by video -----------------------------------------------------------------------

void MainMenuManager::ShowVideoWatch() {
  playFX(FXType::ButtonClick);
  showCoins(false);
  showCanvas(otherCanvas, true);
  showCanvas(mainCanvas, false);
  videoWatchPopup->object().setActive(true);
}

void MainMenuManager::HideVideoWatch() {
  playFX(FXType::ButtonClick);
  // One way out serves three popups, closing whichever are open. The success panel is among them
  // because VideoNotAvailable() leaves it up when a doubling fails.
  for (const Handle<Image>* panel : {&videoWatchPopup, &videoWatchedPopup, &successPanel})
    if ((*panel)->object().activeSelf()) (*panel)->object().setActive(false);
  showCanvas(mainCanvas, true);
  showCanvas(otherCanvas, false);
  showCoins(true);
  currentMenuState = MenuState::MainMenu;
}

void MainMenuManager::VideoWatch() {
  playFX(FXType::ButtonClick);
  WatchVideo::WatchRewardedVideo(later(&MainMenuManager::VideoWatched),
                                 later(&MainMenuManager::VideoNotAvailable));
}

void MainMenuManager::VideoWatched() {
  // The canvases are set here as well, so the result shows whichever canvas was up when the video
  // ended.
  showCanvas(otherCanvas, true);
  showCanvas(mainCanvas, false);
  videoWatchPopup->object().setActive(false);
  // Stays 0 without a coin counter, so the message then reports 0 coins, matching what was paid.
  int freeCoins = 0;
  if (ScoreManager* score = ScoreManager::Instance.get()) {
    freeCoins = score->freeCoins;
    score->TotalCoins(score->balanceAfter(freeCoins));
  }
  showResult(videoWatched, fmt::format("You got {} coins.", freeCoins));
}

// Shared by the free-coins offer and the doubling offer. It leaves the balance alone, so a gift
// already collected is kept.
void MainMenuManager::VideoNotAvailable() {
  showCanvas(otherCanvas, true);
  showCanvas(mainCanvas, false);
  videoWatchPopup->object().setActive(false);
  showResult(videoNotAvailble, "Try Again Later.");
}

// A single popup serves success and failure alike; the picture and the text tell them apart.
void MainMenuManager::showResult(const Sprite& picture, const std::string& message) {
  videoWatchedPopup->sprite = picture;
  videoWatchedPopup->object().setActive(true);
  videoWatchedText->text = message;
}

// ---- the menu's buttons ------------------------------------------------------------------------

void MainMenuManager::PlayLevel() {
  showCoins(false);
  playFX(FXType::ButtonClick);
  if (AdManagement* a = ads()) a->ShowSettingBanner();
  // Nothing of the menu is captured: the ad service and the engine are looked up when the break
  // ends, so the level selector opens even if this menu has gone.
  afterAdBreak([] {
    if (AdManagement* a = ads()) a->HideSettingBanner();
    Engine::current().loadScene("LevelSelector");
  });
  // Without an ad break panel the scene has already been asked for at this point, but the change
  // waits for the end of the frame, so the canvas is still there to hide.
  showCanvas(mainCanvas, false);
}

void MainMenuManager::ShowSetting() {
  showCoins(false);
  playFX(FXType::ButtonClick);
  // The coins go at once, while the canvases, the panel and the state wait for the end of the
  // break, so the menu stays in its old state until then.
  afterAdBreak([self = Handle<MainMenuManager>(this)] {
    if (!self) return;
    Engine::current().guarded(self.get(), "opening the settings panel", [&] {
      self->showCanvas(self->otherCanvas, true);
      self->showCanvas(self->mainCanvas, false);
      self->settingPanel->object().setActive(true);
      self->currentMenuState = MenuState::Setting;
    });
  });
}

void MainMenuManager::HideSetting() {
  showCoins(true);
  playFX(FXType::ButtonClick);
  showCanvas(mainCanvas, true);
  showCanvas(otherCanvas, false);
  settingPanel->object().setActive(false);
  currentMenuState = MenuState::MainMenu;
}

void MainMenuManager::ShowExit() {
  showCoins(false);
  playFX(FXType::ButtonClick);
  afterAdBreak([self = Handle<MainMenuManager>(this)] {
    if (!self) return;
    Engine::current().guarded(self.get(), "opening the exit panel", [&] {
      self->showCanvas(self->otherCanvas, true);
      self->showCanvas(self->mainCanvas, false);
      self->exitPanel->object().setActive(true);
      self->currentMenuState = MenuState::Exit;
      // Shown inside the callback so that the banner comes with the exit panel and not before the
      // ad break. NOExit() takes it down again.
      if (AdManagement* a = ads()) a->ShowSettingBanner();
    });
  });
}

void MainMenuManager::NOExit() {
  if (AdManagement* a = ads()) a->HideSettingBanner();
  showCoins(true);
  playFX(FXType::ButtonClick);
  showCanvas(mainCanvas, true);
  showCanvas(otherCanvas, false);
  exitPanel->object().setActive(false);
  currentMenuState = MenuState::MainMenu;
}

void MainMenuManager::YesExit() {
  playFX(FXType::ButtonClick);
  Engine::current().quit();
}

// There is no matching hide method here: with its mainMenu flag set, RateUs::close() puts the two
// canvases back itself.
void MainMenuManager::ShowRate() {
  playFX(FXType::ButtonClick);
  showCanvas(otherCanvas, true);
  showCanvas(mainCanvas, false);
  ratePanel->object().setActive(true);
}

// No click sound here, because RateUs::SubmitRating() has already played one before calling.
void MainMenuManager::RateUs() {
  Application::of(Engine::current())
      .OpenURL("market://details?id=" + BuildSettings::current().storeId);
}

void MainMenuManager::MoreGames() {
  playFX(FXType::ButtonClick);
  Application::of(Engine::current())
      .OpenURL("market://search?q=pub:" + BuildSettings::current().publisherName);
}

void MainMenuManager::Privacy() {
  playFX(FXType::ButtonClick);
  Application::of(Engine::current()).OpenURL(BuildSettings::current().privacyUrl);
}

}  // namespace hs
