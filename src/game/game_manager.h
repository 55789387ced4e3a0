#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level_manager.h"
#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

class Minimap;
class UserSelection;

// The controller of the game scene: starts the saved level, places the player or the car,
// switches the in-play interface and the controls for every other component, pauses, and runs
// the level-complete and level-failed sequences.
class GameManager final : public Component {
  HS_COMPONENT(GameManager)
 public:
  static inline Handle<GameManager> Instance;

  bool win = false;
  std::vector<Handle<SceneObject>> LevelZones;
  Handle<SceneObject> environment;
  Handle<SceneObject> player;
  Handle<SceneObject> Car;
  Handle<SceneObject> MainCamera;
  Handle<SceneObject> CarCamera;
  Handle<SceneObject> ChatCamera;
  Handle<SceneObject> mom;
  Handle<SceneObject> dad;
  int levelID = 0;
  int talkNumber = 0;
  int dialogNumber = 0;
  int count = 0;
  bool carPurchase = false;
  std::vector<Handle<SceneObject>> PlayModeGUI;
  Handle<Text> StatementText;
  Handle<Text> FadeText;
  Handle<SceneObject> OkButton;
  Handle<SceneObject> Map;
  Handle<Text> InfoText;
  Handle<SceneObject> sprint;
  Handle<SceneObject> joystick;
  Handle<Canvas> PopupCanvas;
  Handle<Canvas> MainCanvas;
  Handle<Canvas> CarControlCanvas;
  Handle<Canvas> RateUsCanvas;
  Handle<SceneObject> Instruction;
  Handle<SceneObject> Win;
  Handle<SceneObject> Prewin;
  Handle<SceneObject> Loose;
  Handle<SceneObject> RateUsPanel;
  Handle<SceneObject> Pause;
  Handle<SceneObject> Setting;
  Handle<SceneObject> WinEnd;
  Handle<SceneObject> PromoBanner;
  Handle<Image> userSelection;
  Handle<Image> dressPanel;
  Handle<Image> reportPanel;
  Handle<Image> carPanel;
  Handle<Image> jewelryPanel;
  Handle<Image> groceryPanel;
  Handle<Image> tigerPanel;
  Handle<Image> landPanel;
  Handle<Image> videoWatchPopup;
  Handle<Image> videoWatchedPopup;
  Handle<Text> videoWatchedText;
  Handle<Button> videoWatchedButton;
  Sprite videoNotAvailble;
  Sprite videoWatched;
  Handle<LevelManager> levelManager;
  // The success panels' texts: the level's win statement and the coins it pays.
  Handle<Text> WinStatement;
  Handle<Text> WinCoins;
  Handle<Text> WinEndStatement;
  Handle<Text> WinEndCoins;
  // A message panel for a way that is not built yet; its OK goes on.
  Handle<SceneObject> ComingSoon;
  Handle<Text> ComingSoonText;

  // The shared switches of the in-play interface and the controls.
  void MapOn();
  void MapOff();
  void GuiOn();
  void GuiOff();
  void CharacterControlsOn();
  void CharacterControlsOff();
  void CarControls();
  void PlayerCar();
  // A fade to black and back that hides the interface and brings it back at its end.
  void InFadeON();
  void FadeInAndOut();

  void LevelInstructions();
  void LevelPositions();
  void StartOk();
  // A tap on the instruction panel: the whole text and the OK button at once.
  void ShowWholeInstruction();

  void ShowSetting();
  void HideSetting();
  void PauseMenu();
  void Resume();
  void Restart();
  void Home();

  void LevelComplete();
  void ShowPrewin();
  void Goodjobok();
  void Success();
  void failLevel();
  void NextLevel();
  void HomeSuccess();
  void Chatting();
  // Opens the game's own store page (the rating dialog, for four or five stars).
  void RateUs();
  // The coming-soon message's OK: on to the next level, or back to the panel it came from.
  void ComingSoonOk();

  // Rewards and purchases: coins or a rewarded video.
  void ShowVideoWatch();
  void HideVideoWatch(bool joystick);
  void Hide();
  void VideoWatch();
  void DoubleCoins();
  void DoubleScoreReward();
  void CarBuy(bool coins);
  void TigerBuy(bool coins);
  void LandBuy(bool coins);
  void GroceryBuy();
  void CarObtained();
  void TigerObtained();
  void LandObtained();
  void GroceryBought();
  void VideoWatched();
  void VideoNotAvailable();
  void DoubledCoins();
  void DoubleLevelScore();
  void CarBought_VideoWatch();
  void TigerBought_VideoWatch();
  void LandBought_VideoWatch();
  // The result popup's button: runs what the last reward left for it, once, then closes.
  void VideoWatchedButtonPressed();

  // A conversation or a popup is on screen: play waits for it.
  bool conversationOrPopupOpen() const;

  void OnCreated() override;
  void OnStarted() override;
  void LateUpdate() override;
  void OnDestroyed() override;

 private:
  Routine instructionRoutine();
  void showOkButton();
  void showComingSoon(std::string_view message, SceneObject& from, bool goesOn);
  void loadOrSayComingSoon(const std::string& scene, bool goesOn);
  Routine successSequence();
  const std::string& winStatement() const;
  Routine failSequence();
  void closingShot();
  void showGoals(bool playing);
  void escape(bool playing);
  void saveProgressAndCoins();
  void restoreInterfaceAndCoins();
  Minimap& minimap();
  void openAfterAdBreak(std::function<void()> onComplete);

  UserSelection& selection();
  void setJoystickCanvasOrder(int order);
  void showResult(const Sprite& picture, const std::string& message);
  void leaveForButton(void (GameManager::*action)());

  // What the result popup's button does once, besides closing it; cleared when it closes.
  void (GameManager::*videoWatchedAction_)() = nullptr;
  bool instructionTyping_ = false;
  Handle<SceneObject> comingSoonFrom_;
  bool comingSoonGoesOn_ = false;
  int rewardCoins_ = 0;  // paid already by a video on the pre-win popup
};

}  // namespace hs
