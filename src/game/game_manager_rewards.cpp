// The game scene's rewards and purchases: coins for a video, doubled rewards, and the car, the
// tiger, the land and the groceries bought with coins or a video.
#include <fmt/format.h>

#include <stdexcept>

#include "game/game_manager.h"
#include "game/saved_ints.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "game/user_selection.h"
#include "game/watch_video.h"
#include "platform/core/engine.h"
#include "platform/settings/settings_store.h"

namespace hs {
namespace {

ScoreManager& score() {
  if (!ScoreManager::Instance)
    throw std::runtime_error("there is no ScoreManager in the loaded scenes");
  return *ScoreManager::Instance;
}

// The outcome of a video runs later; the scene may have gone by then.
std::function<void()> later(GameManager& game, void (GameManager::*action)()) {
  // Both the handle and the member pointer are captured by value, so the callback stays valid
  // after this function returns. When it runs with the component gone, it does nothing.
  return [self = Handle<GameManager>(&game), action] {
    if (self)
      Engine::current().guarded(self.get(), "video outcome", [&] { (self.get()->*action)(); });
  };
}

// The canvas that holds an object: the nearest ancestor (or itself) with a Canvas.
Canvas* enclosingCanvas(SceneObject* object) {
  // The search begins at the object itself and climbs through its parents. A null start gives
  // null, so setJoystickCanvasOrder then changes nothing.
  for (; object; object = object->parent())
    if (Canvas* canvas = object->getComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace

UserSelection& GameManager::selection() {
  SceneObject& panel = userSelection->object();
  if (UserSelection* s = panel.getComponent<UserSelection>()) return *s;
  throw std::runtime_error("'" + panel.path() + "' (userSelection) carries no UserSelection");
}

// Buying a car lowers this canvas to order 0 while the popups are in use; HideVideoWatch raises it
// to 2 again when carPurchase was set.
void GameManager::setJoystickCanvasOrder(int order) {
  if (Canvas* canvas = enclosingCanvas(joystick.get())) canvas->sortingOrder = order;
}

// Fills and opens the result popup but neither activates PopupCanvas nor sets an action. Callers
// activate the canvas themselves, and add leaveForButton when the button has to do more than
// close.
void GameManager::showResult(const Sprite& picture, const std::string& message) {
  videoWatchedPopup->sprite = picture;
  videoWatchedPopup->object().setActive(true);
  videoWatchedText->text = message;
}

void GameManager::leaveForButton(void (GameManager::*action)()) {
  videoWatchedAction_ = action;
}

// ---- the video popups --------------------------------------------------------------------------

void GameManager::ShowVideoWatch() {
  score().HideCoins();
  PopupCanvas->object().setActive(true);
  videoWatchPopup->object().setActive(true);
}

void GameManager::HideVideoWatch(bool) {
  // Dropped on every way of closing, so an action left by one reward cannot run from the button of
  // a later popup.
  videoWatchedAction_ = nullptr;
  // After a won level there is no play to return to, so closing leads to the success panel and
  // PopupCanvas stays on to hold it.
  if (win) {
    Success();
    videoWatchPopup->object().setActive(false);
    videoWatchedPopup->object().setActive(false);
    return;
  }
  const bool wasCarPurchase = carPurchase;
  videoWatchPopup->object().setActive(false);
  videoWatchedPopup->object().setActive(false);
  // The shop panel shares the popup canvas: an offer still open stays on screen.
  if (!userSelection || !userSelection->object().activeSelf())
    PopupCanvas->object().setActive(false);
  score().ShowCoins();
  if (wasCarPurchase) {
    // The flag covers one offer only: it is cleared here, so closing a later popup that has
    // nothing to do with a car leaves the canvas order alone.
    carPurchase = false;
    setJoystickCanvasOrder(2);
  }
}

void GameManager::Hide() {
  HideVideoWatch(false);
}

void GameManager::VideoWatchedButtonPressed() {
  if (SoundManager::Instance) SoundManager::Instance->PlayFX(FXType::ButtonClick);
  // Copied and cleared before the call, so the action runs once even if the button is pressed
  // again. With no action set, the popup is simply closed below.
  const auto action = videoWatchedAction_;
  videoWatchedAction_ = nullptr;
  if (action) (this->*action)();
  // Whatever it did, the popup does not stay: a button that leaves it open is a dead end.
  if (videoWatchedPopup->object().activeSelf()) HideVideoWatch(false);
}

// ---- coins for a video -------------------------------------------------------------------------

void GameManager::VideoWatch() {
  WatchVideo::WatchRewardedVideo(later(*this, &GameManager::VideoWatched),
                                 later(*this, &GameManager::VideoNotAvailable));
}

void GameManager::VideoWatched() {
  PopupCanvas->object().setActive(true);
  videoWatchPopup->object().setActive(false);
  ScoreManager& s = score();
  // The coins are paid as soon as the video is over; the popup only reports it. With 50 coins and
  // 100 free ones, a total of 150 is requested.
  s.TotalCoins(s.coins + s.freeCoins);
  showResult(videoWatched, fmt::format("You got {} coins.", s.freeCoins));
  if (carPurchase) leaveForButton(&GameManager::Hide);
}

void GameManager::VideoNotAvailable() {
  PopupCanvas->object().setActive(true);
  videoWatchPopup->object().setActive(false);
  // No action is left for the button, so pressing it goes to HideVideoWatch. On the pre-win panel,
  // where win is true, that still brings the player to the success panel.
  showResult(videoNotAvailble, "Try Again Later.");
}

void GameManager::DoubleCoins() {
  WatchVideo::WatchRewardedVideo(later(*this, &GameManager::DoubledCoins),
                                 later(*this, &GameManager::VideoNotAvailable));
}

void GameManager::DoubledCoins() {
  ScoreManager& s = score();
  s.TotalCoins(s.coins + s.giftCoins);
  PopupCanvas->object().setActive(true);
  showResult(videoWatched, "Your Daily Rewards have been doubled.");
}

void GameManager::DoubleScoreReward() {
  if (SoundManager::Instance) SoundManager::Instance->PlayFX(FXType::ButtonClick);
  // Cleared before the video starts, so that one closed early or not available adds nothing to the
  // sum that Success shows.
  rewardCoins_ = 0;
  // A video closed before its reward still leads on to the success panel, without the coins.
  WatchVideo::WatchRewardedVideo(later(*this, &GameManager::DoubleLevelScore),
                                 later(*this, &GameManager::VideoNotAvailable),
                                 later(*this, &GameManager::Success));
  Prewin->setActive(false);
}

void GameManager::DoubleLevelScore() {
  ScoreManager& s = score();
  // The reward is measured as the change in the balance and not assumed, so the success panel
  // shows what was really added. With 500 coins and a level worth 100, 700 is requested and, if
  // set in full, rewardCoins_ becomes 200. The level's own 100 are paid later, on leaving.
  const int before = s.coins;
  s.TotalCoins(s.coins + 2 * s.levelCoins);
  rewardCoins_ = s.coins - before;
  Success();
}

// ---- buying ------------------------------------------------------------------------------------

void GameManager::CarBuy(bool withCoins) {
  // The video path takes no coins and does not check the price or the selected car here; its
  // outcome opens a popup whose button completes the purchase.
  if (!withCoins) {
    WatchVideo::WatchRewardedVideo(later(*this, &GameManager::CarBought_VideoWatch),
                                   later(*this, &GameManager::VideoNotAvailable));
    return;
  }
  UserSelection& s = selection();
  if (!s.car) return;
  ScoreManager& coins = score();
  setJoystickCanvasOrder(0);
  // A balance equal to the price is enough: 300 coins buy a car for 300 and leave 0. With 299
  // nothing is deducted, and a video for free coins is offered instead.
  if (coins.coins < s.carPrice) {
    // Set before the popup opens, so that closing it, with or without a watched video, restores
    // the joystick canvas.
    carPurchase = true;
    ShowVideoWatch();
    return;
  }
  coins.TotalCoins(coins.coins - s.carPrice);
  CarObtained();
}

void GameManager::TigerBuy(bool withCoins) {
  if (!withCoins) {
    WatchVideo::WatchRewardedVideo(later(*this, &GameManager::TigerBought_VideoWatch),
                                   later(*this, &GameManager::VideoNotAvailable));
    return;
  }
  UserSelection& s = selection();
  if (!s.tiger) return;
  ScoreManager& coins = score();
  // Unlike in CarBuy the joystick canvas was not lowered, so carPurchase is not set and closing
  // the popup has no order to restore.
  if (coins.coins < s.tigerPrice) return ShowVideoWatch();
  coins.TotalCoins(coins.coins - s.tigerPrice);
  TigerObtained();
}

void GameManager::LandBuy(bool withCoins) {
  if (!withCoins) {
    WatchVideo::WatchRewardedVideo(later(*this, &GameManager::LandBought_VideoWatch),
                                   later(*this, &GameManager::VideoNotAvailable));
    return;
  }
  UserSelection& s = selection();
  if (!s.land) return;
  ScoreManager& coins = score();
  if (coins.coins < s.landPrice) return ShowVideoWatch();
  coins.TotalCoins(coins.coins - s.landPrice);
  LandObtained();
}

void GameManager::GroceryBuy() {
  UserSelection& s = selection();
  if (!s.grocery) return;
  ScoreManager& coins = score();
  if (coins.coins < s.groceryBill) {
    // Cleared in case an earlier car offer left it set; otherwise closing this popup would change
    // the joystick canvas order.
    carPurchase = false;
    ShowVideoWatch();
    return;
  }
  coins.TotalCoins(coins.coins - s.groceryBill);
  GroceryBought();
}

void GameManager::CarObtained() {
  UserSelection& s = selection();
  if (s.car) writeSavedInt(Engine::current().settings(), "Car", s.carNum, 0, kMaxItemNumber);
  // The popup is closed before Bought runs. The shop panel is normally still active at this point,
  // and in that case HideVideoWatch keeps the shared PopupCanvas on.
  HideVideoWatch(false);
  s.Bought();
}

void GameManager::TigerObtained() {
  UserSelection& s = selection();
  if (s.tiger) writeSavedInt(Engine::current().settings(), "Tiger", s.tigerNum, 0, kMaxItemNumber);
  HideVideoWatch(false);
  s.Bought();
}

void GameManager::LandObtained() {
  HideVideoWatch(false);
  selection().Bought();
}

void GameManager::GroceryBought() {
  HideVideoWatch(false);
  selection().Bought();
}

void GameManager::CarBought_VideoWatch() {
  setJoystickCanvasOrder(0);
  CharacterControlsOff();
  PopupCanvas->object().setActive(true);
  showResult(videoWatched, "Congratulations! You have obtained the car.");
  // The car is stored only when the player presses the popup's button, which runs CarObtained. Set
  // after showResult, the action belongs to the popup now on screen.
  leaveForButton(&GameManager::CarObtained);
}

void GameManager::TigerBought_VideoWatch() {
  PopupCanvas->object().setActive(true);
  showResult(videoWatched, "Congratulations! You have bought the tiger.");
  leaveForButton(&GameManager::TigerObtained);
}

void GameManager::LandBought_VideoWatch() {
  PopupCanvas->object().setActive(true);
  showResult(videoWatched, "Congratulations! You have bought the Land.");
  leaveForButton(&GameManager::LandObtained);
}

}  // namespace hs
