/*
 * Runs one level of the game scene, from the saved "Level" number to its success or failed panel.
 * OnStarted picks the level zone, the instructions and the start pose come next, and StartOk hands
 * over the controls. LevelComplete and failLevel end play with a closing camera shot and a panel,
 * timed by coroutines. Opening the pause or settings panel records in the saved settings what was
 * visible, and closing it reads that back. The level's own coins and its progress are written in
 * NextLevel and HomeSuccess, so a failed or restarted level leaves both unchanged.
 */
#include "game/game_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "actors/player_animation_c.h"
#include "actors/player_manager.h"
#include "actors/player_move.h"
#include "ads/ad_load.h"
#include "ads/ad_management.h"
#include "ads/analytics.h"
#include "game/fader.h"
#include "game/level_goals.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "game/user_selection.h"
#include "game/win_camera.h"
#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/input/walk_input.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/settings/settings_store.h"
#include "story/chat_box.h"

namespace hs {
namespace {

// The component a referenced object must carry. An empty reference abandons the callback
// like any required reference; a missing component does the same with a message naming both.
template <class T>
T& carried(const Handle<SceneObject>& holder, std::string_view field) {
  SceneObject& object = *holder;
  if (T* found = object.getComponent<T>()) return *found;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no {}", object.path(), field, T::Type().name));
}

// Turns a static Instance handle into a reference, or throws a message with the type's name when
// the handle is empty. Score, sound and fader are required and go through here; advertising is
// optional and goes through ads() and a null test.
template <class T>
T& service(const Handle<T>& instance) {
  if (!instance)
    throw std::runtime_error("there is no " + T::Type().name + " in the loaded scenes");
  return *instance;
}

ScoreManager& coins() {
  return service(ScoreManager::Instance);
}
SoundManager& sound() {
  return service(SoundManager::Instance);
}
Fader& fader() {
  return service(Fader::Instance);
}

// Ads never hold up play: without the advertising service the call is skipped.
AdManagement* ads() {
  return AdManagement::instance.get();
}

SettingsStore& saved() {
  return Engine::current().settings();
}
void setTimeScale(float scale) {
  Engine::current().time().setTimeScale(scale);
}

}  // namespace

// The strings are separate from the C++ identifiers: renaming a member leaves its string as it
// was, and changing a string breaks whatever refers to the old one. Video outcomes such as
// VideoWatched and DoubledCoins are not registered, because they are reached through member
// pointers.
void GameManager::Reflect(Reflector<GameManager>& r) {
  r.field("win", &GameManager::win)
      .field("LevelZones", &GameManager::LevelZones)
      .field("environment", &GameManager::environment)
      .field("player", &GameManager::player)
      .field("Car", &GameManager::Car)
      .field("MainCamera", &GameManager::MainCamera)
      .field("CarCamera", &GameManager::CarCamera)
      .field("ChatCamera", &GameManager::ChatCamera)
      .field("mom", &GameManager::mom)
      .field("dad", &GameManager::dad)
      .field("levelID", &GameManager::levelID)
      .field("talkNumber", &GameManager::talkNumber)
      .field("dialogNumber", &GameManager::dialogNumber)
      .field("count", &GameManager::count)
      .field("carPurchase", &GameManager::carPurchase)
      .field("PlayModeGUI", &GameManager::PlayModeGUI)
      .field("StatementText", &GameManager::StatementText)
      .field("FadeText", &GameManager::FadeText)
      .field("OkButton", &GameManager::OkButton)
      .field("Map", &GameManager::Map)
      .field("InfoText", &GameManager::InfoText)
      .field("sprint", &GameManager::sprint)
      .field("joystick", &GameManager::joystick)
      .field("PopupCanvas", &GameManager::PopupCanvas)
      .field("MainCanvas", &GameManager::MainCanvas)
      .field("CarControlCanvas", &GameManager::CarControlCanvas)
      .field("RateUsCanvas", &GameManager::RateUsCanvas)
      .field("Instruction", &GameManager::Instruction)
      .field("Win", &GameManager::Win)
      .field("Prewin", &GameManager::Prewin)
      .field("Loose", &GameManager::Loose)
      .field("RateUsPanel", &GameManager::RateUsPanel)
      .field("Pause", &GameManager::Pause)
      .field("Setting", &GameManager::Setting)
      .field("WinEnd", &GameManager::WinEnd)
      .field("PromoBanner", &GameManager::PromoBanner)
      .field("userSelection", &GameManager::userSelection)
      .field("dressPanel", &GameManager::dressPanel)
      .field("reportPanel", &GameManager::reportPanel)
      .field("carPanel", &GameManager::carPanel)
      .field("jewelryPanel", &GameManager::jewelryPanel)
      .field("groceryPanel", &GameManager::groceryPanel)
      .field("tigerPanel", &GameManager::tigerPanel)
      .field("landPanel", &GameManager::landPanel)
      .field("videoWatchPopup", &GameManager::videoWatchPopup)
      .field("videoWatchedPopup", &GameManager::videoWatchedPopup)
      .field("videoWatchedText", &GameManager::videoWatchedText)
      .field("videoWatchedButton", &GameManager::videoWatchedButton)
      .field("videoNotAvailble", &GameManager::videoNotAvailble)
      .field("videoWatched", &GameManager::videoWatched)
      .field("levelManager", &GameManager::levelManager)
      .field("WinStatement", &GameManager::WinStatement)
      .field("WinCoins", &GameManager::WinCoins)
      .field("WinEndStatement", &GameManager::WinEndStatement)
      .field("WinEndCoins", &GameManager::WinEndCoins)
      .field("ComingSoon", &GameManager::ComingSoon)
      .field("ComingSoonText", &GameManager::ComingSoonText)
      .op("MapOn", &GameManager::MapOn)
      .op("MapOff", &GameManager::MapOff)
      .op("GuiOn", &GameManager::GuiOn)
      .op("GuiOff", &GameManager::GuiOff)
      .op("CharacterControlsOn", &GameManager::CharacterControlsOn)
      .op("CharacterControlsOff", &GameManager::CharacterControlsOff)
      .op("CarControls", &GameManager::CarControls)
      .op("PlayerCar", &GameManager::PlayerCar)
      .op("InFadeON", &GameManager::InFadeON)
      .op("FadeInAndOut", &GameManager::FadeInAndOut)
      .op("LevelInstructions", &GameManager::LevelInstructions)
      .op("LevelPositions", &GameManager::LevelPositions)
      .op("StartOk", &GameManager::StartOk)
      .op("ShowWholeInstruction", &GameManager::ShowWholeInstruction)
      .op("ShowSetting", &GameManager::ShowSetting)
      .op("HideSetting", &GameManager::HideSetting)
      .op("PauseMenu", &GameManager::PauseMenu)
      .op("Resume", &GameManager::Resume)
      .op("Restart", &GameManager::Restart)
      .op("Home", &GameManager::Home)
      .op("LevelComplete", &GameManager::LevelComplete)
      .op("ShowPrewin", &GameManager::ShowPrewin)
      .op("Goodjobok", &GameManager::Goodjobok)
      .op("Success", &GameManager::Success)
      .op("failLevel", &GameManager::failLevel)
      .op("NextLevel", &GameManager::NextLevel)
      .op("HomeSuccess", &GameManager::HomeSuccess)
      .op("Chatting", &GameManager::Chatting)
      .op("RateUs", &GameManager::RateUs)
      .op("ComingSoonOk", &GameManager::ComingSoonOk)
      .op("ShowVideoWatch", &GameManager::ShowVideoWatch)
      .op("HideVideoWatch", &GameManager::HideVideoWatch)
      .op("Hide", &GameManager::Hide)
      .op("VideoWatch", &GameManager::VideoWatch)
      .op("DoubleCoins", &GameManager::DoubleCoins)
      .op("DoubleScoreReward", &GameManager::DoubleScoreReward)
      .op("CarBuy", &GameManager::CarBuy)
      .op("TigerBuy", &GameManager::TigerBuy)
      .op("LandBuy", &GameManager::LandBuy)
      .op("GroceryBuy", &GameManager::GroceryBuy)
      .op("CarObtained", &GameManager::CarObtained)
      .op("TigerObtained", &GameManager::TigerObtained)
      .op("LandObtained", &GameManager::LandObtained)
      .op("GroceryBought", &GameManager::GroceryBought)
      .op("VideoWatchedButtonPressed", &GameManager::VideoWatchedButtonPressed);
}
HS_DEFINE_COMPONENT(GameManager)

// ---- scene start -------------------------------------------------------------------------------

void GameManager::OnCreated() {
  Instance = this;
}

void GameManager::OnStarted() {
  // The scale belongs to the engine, not to this component. The pause, settings and failed panels
  // leave it at 0, and Restart and Home load a scene without resetting it, so a new level has to
  // start time again itself.
  setTimeScale(1.f);
  environment->setActive(true);
  levelID = saved().getInt("Level", 0);
  if (LevelZones.empty()) {
    Log::error("GameManager on '" + object().path() + "': no level zones, so no level to play");
    return;
  }
  // After the last level "Level" holds the number of levels; never index past the zones.
  const int last = static_cast<int>(LevelZones.size()) - 1;
  // With 20 zones the valid indexes are 0 to 19: a saved 20 becomes 19, so the last level is
  // played again, and a saved -3 becomes 0. Only levelID is corrected, the saved value is not. The
  // clamp needs last to be at least 0, which the empty check above ensures.
  if (levelID < 0 || levelID > last) {
    const int chosen = std::clamp(levelID, 0, last);
    Log::warning(fmt::format("saved \"Level\" {} is outside the {} level zones; playing level {}",
                             levelID, LevelZones.size(), chosen));
    levelID = chosen;
  }
  fader().Fade(FadeAction::FadeOut);
  GuiOff();
  const Handle<SceneObject>& zone = LevelZones[static_cast<size_t>(levelID)];
  // levelManager is bound before the zone is activated, so it is already set when the objects in
  // the zone come alive.
  levelManager = &carried<LevelManager>(zone, fmt::format("LevelZones[{}]", levelID));
  zone->setActive(true);
  Log::notable(fmt::format("level {} started", levelID));
  // A level either shows its instructions and takes its start pose at once, or switches on its
  // cut-scene. In the second case neither LevelInstructions nor LevelPositions is called here.
  if (levelManager->InstructionAtStart) {
    LevelInstructions();
    LevelPositions();
    // For a car level LevelPositions has just turned MainCamera off and CarCamera on, so turning
    // MainCamera on as well would leave two cameras active.
    if (!levelManager->car) MainCamera->setActive(true);
  } else {
    levelManager->cutscene->setActive(true);
  }
  Analytics::LevelStart(levelID);
}

void GameManager::LevelInstructions() {
  PopupCanvas->object().setActive(true);
  startRoutine(instructionRoutine());
}

Routine GameManager::instructionRoutine() {
  // A level that opened with a cut-scene gets its instructions without the backdrop pause.
  if (levelManager->InstructionAtStart) {
    // The order of the children under PopupCanvas matters: the backdrop has to be the first one.
    // Another Image moved to the front would be blanked for two seconds in its place, and a child
    // without an Image makes this throw.
    const auto& children = PopupCanvas->object().transform().children();
    Image* first = children.empty() ? nullptr : children.front()->object().getComponent<Image>();
    if (!first)
      throw std::runtime_error("the first child of PopupCanvas carries no backdrop Image");
    Handle<Image> backdrop(first);
    backdrop->setEnabled(false);
    co_await WaitSeconds{2.f};
    backdrop->setEnabled(true);
  }
  Instruction->setActive(true);
  if (AdManagement* a = ads()) a->ShowSettingBanner();
  StatementText->text.clear();
  // The panel never stands empty: its typing starts as it appears. A tap on it
  // (ShowWholeInstruction) ends the typing.
  instructionTyping_ = true;
  // A copy, so the text being typed cannot change or go away while the routine is suspended
  // between characters.
  const std::string statement = levelManager->levelStatement;
  for (size_t at = 0; at < statement.size() && instructionTyping_;) {
    // Steps by whole UTF-8 characters, because cutting a multi-byte one would leave invalid text
    // on screen until the next step. An "é" takes two bytes, so the position moves by 2. The
    // length must be at least 1 or the loop would not end. At 0.05 seconds each, 40 characters
    // take about two seconds.
    const size_t length = utf8CharacterLength(statement, at);
    StatementText->text.append(statement, at, length);
    at += length;
    co_await WaitSeconds{0.05f};
  }
  // A cleared flag means that ShowWholeInstruction has already put up the full text and the OK
  // button, so nothing is left to do.
  if (!instructionTyping_) co_return;
  co_await WaitSeconds{0.4f};
  // Tested again because a tap can also come during the 0.4 second wait; without the test the
  // button would be shown and logged a second time.
  if (instructionTyping_) showOkButton();
}

void GameManager::ShowWholeInstruction() {
  // Once typing is over a tap does nothing. While it runs, the whole statement replaces the
  // partial one, so it does not matter how far the typing had got, and the suspended routine finds
  // the flag cleared when it resumes and ends.
  if (!instructionTyping_) return;
  StatementText->text = levelManager->levelStatement;
  showOkButton();
}

void GameManager::showOkButton() {
  instructionTyping_ = false;
  OkButton->setActive(true);
  Log::notable(fmt::format("level {}: instructions shown", levelID));
}

void GameManager::LevelPositions() {
  const Transform& start = levelManager->playerPosition->transform();
  if (levelManager->car) {
    Car->setActive(true);
    Car->transform().copyPose(start);
    // The body is released only after the car stands at its start pose. A kinematic body does not
    // respond to forces, so gravity cannot move the car before that.
    carried<RigidBody>(Car, "Car").isKinematic = false;
    // The hs:: prefix is needed: inside this class plain CarCamera means the handle member, which
    // hides the component type of the same name. The same holds in closingShot.
    carried<hs::CarCamera>(CarCamera, "CarCamera").car = Car;
    MainCamera->setActive(false);
    CarCamera->setActive(true);
    minimap().target = Car;
    return;
  }
  // From here on player stands for the chosen character, and later steps such as Resume and
  // closingShot use it without asking which one it is. A car level returns above and leaves player
  // as it was.
  player = levelManager->dad ? dad : mom;
  player->transform().copyPose(start);
  player->setActive(true);
  // Only dad's CharacterController is switched on here; mom's stays in the state the scene gave
  // it.
  if (levelManager->dad) carried<CharacterController>(player, "player").setEnabled(true);
  carried<PlayerAnimationC>(player, "player").setEnabled(true);
  carried<PlayerMove>(player, "player").setEnabled(true);
  carried<WalkInput>(player, "player").setEnabled(true);
  // The framing comes from the character, so mom and dad can have different camera heights and
  // distances. The camera and the minimap follow the same target, which belongs to the
  // PlayerManager and need not be the player object itself.
  const PlayerManager& character = carried<PlayerManager>(player, "player");
  OrbitCamera& orbit = carried<OrbitCamera>(MainCamera, "MainCamera");
  orbit.target = character.target;
  orbit.targetHeight = character.height;
  orbit.distance = character.distance;
  minimap().target = character.target;
}

void GameManager::StartOk() {
  sound().PlayFX(FXType::ButtonClick);
  setTimeScale(1.f);
  if (AdManagement* a = ads()) a->HideSettingBanner();
  Instruction->setActive(false);
  PopupCanvas->object().setActive(false);
  GuiOn();
  coins().ShowCoins();
  // The level's own start step runs before the controls are chosen, so whatever it does to them is
  // overridden by the choice below.
  levelManager->LevelStartOk();
  if (levelManager->car)
    CarControls();
  else
    CharacterControlsOn();
}

// ---- interface and controls --------------------------------------------------------------------

Minimap& GameManager::minimap() {
  return carried<Minimap>(Map, "Map");
}

void GameManager::MapOn() {
  Map->setActive(true);
}

void GameManager::MapOff() {
  Map->setActive(false);
}

void GameManager::GuiOn() {
  for (const auto& element : PlayModeGUI) element->setActive(true);
  // Level index 15 is played without the minimap.
  if (levelID != 15) MapOn();
}

// The map is hidden along with the rest, so a caller that wants to restore it later must record
// its state before this call, as ShowSetting and PauseMenu do.
void GameManager::GuiOff() {
  for (const auto& element : PlayModeGUI) element->setActive(false);
  MapOff();
}

// Walking and car controls exclude each other: this turns the car canvas off, and CarControls
// turns the joystick and sprint off. LateUpdate takes either set being on as the sign that the
// player is in play.
void GameManager::CharacterControlsOn() {
  joystick->setActive(true);
  sprint->setActive(true);
  CarControlCanvas->setEnabled(false);
}

// Leaves the car canvas alone. Code that has to stop all control, such as the success and fail
// sequences, disables that canvas separately.
void GameManager::CharacterControlsOff() {
  joystick->setActive(false);
  sprint->setActive(false);
}

void GameManager::CarControls() {
  CharacterControlsOff();
  CarControlCanvas->setEnabled(true);
}

// Moves the view and the minimap from the walking character to the car, but leaves the controls as
// they are; CarControls switches those. Deactivating the player is also how Resume later knows
// that the car is in use.
void GameManager::PlayerCar() {
  CarCamera->setActive(true);
  MainCamera->setActive(false);
  player->setActive(false);
  minimap().target = Car;
}

void GameManager::InFadeON() {
  coins().HideCoins();
  GuiOff();
  // Set before the fade is started, so the flag is already up when the fader's routine begins to
  // run.
  fader().inFade = true;
  FadeInAndOut();
}

void GameManager::FadeInAndOut() {
  Fader& f = fader();
  f.Fade(FadeAction::FadeInAndOut);
  // Read by the fade only after its darkening ramp, so the hold is always this one.
  f.waitTime = 1.f;
}

// ---- settings and pause ------------------------------------------------------------------------

void GameManager::openAfterAdBreak(std::function<void()> onComplete) {
  // The callback is handed to the ad break panel and may run after this function has returned, so
  // it must not hold references to the caller's locals. Without that panel it runs before this
  // function returns.
  if (AdLoad::Instance) {
    AdLoad::Instance->ShowPanel(std::move(onComplete));
    return;
  }
  Log::warning("there is no ad break panel (AdLoad); the panel opens at once");
  onComplete();
}

void GameManager::ShowSetting() {
  sound().PlayFX(FXType::ButtonClick);
  Handle<GameManager> self(this);
  // A handle rather than a bare this: the ad break may end after the scene has been unloaded, and
  // the callback then finds the handle empty and does nothing.
  openAfterAdBreak([self] {
    if (!self) return;
    Engine::current().guarded(self.get(), "opening the settings panel", [&] {
      self->PopupCanvas->object().setActive(true);
      self->Setting->setActive(true);
    });
  });
  // The map and coin bar states have to be read before GuiOff and HideCoins hide them; read
  // afterwards, both would be recorded as off and would not come back on closing. The stored
  // values are inverted, so 1 means it was hidden.
  saved().setInt("MapOff", Map->activeSelf() ? 0 : 1);
  GuiOff();
  ScoreManager& score = coins();
  saved().setInt("CoinsOff", score.coinsBar->object().activeSelf() ? 0 : 1);
  score.HideCoins();
  if (AdManagement* a = ads()) a->ShowSettingBanner();
  setTimeScale(0.f);
}

// The in-play interface and the coin bar as they were when a pause or settings panel opened.
void GameManager::restoreInterfaceAndCoins() {
  // When the map was hidden the elements are switched on one by one, because GuiOn would bring the
  // map back too. A missing entry reads as 0, which counts as visible.
  if (saved().getInt("MapOff", 0) != 0) {
    for (const auto& element : PlayModeGUI) element->setActive(true);
  } else {
    GuiOn();
  }
  if (saved().getInt("CoinsOff", 0) != 0)
    coins().HideCoins();
  else
    coins().ShowCoins();
}

void GameManager::HideSetting() {
  sound().PlayFX(FXType::ButtonClick);
  if (AdManagement* a = ads()) a->HideSettingBanner();
  PopupCanvas->object().setActive(false);
  Setting->setActive(false);
  setTimeScale(1.f);
  restoreInterfaceAndCoins();
}

// Records four states before hiding them: map, coin bar, joystick and car controls. ShowSetting
// records only the first two, because it leaves the controls switched on.
void GameManager::PauseMenu() {
  sound().PlayFX(FXType::ButtonClick);
  saved().setInt("MapOff", Map->activeSelf() ? 0 : 1);
  GuiOff();
  ScoreManager& score = coins();
  saved().setInt("CoinsOff", score.coinsBar->object().activeSelf() ? 0 : 1);
  score.HideCoins();
  saved().setInt("JoystickOff", joystick->activeSelf() ? 0 : 1);
  CharacterControlsOff();
  saved().setInt("CarControlOff", CarControlCanvas->isActiveAndEnabled() ? 0 : 1);
  CarControlCanvas->setEnabled(false);
  Handle<GameManager> self(this);
  openAfterAdBreak([self] {
    if (!self) return;
    Engine::current().guarded(self.get(), "opening the pause panel", [&] {
      self->PopupCanvas->object().setActive(true);
      self->Pause->setActive(true);
      // Time stops together with the panel's appearance, so while an ad break is still running the
      // scale is not yet 0.
      setTimeScale(0.f);
    });
  });
  if (AdManagement* a = ads()) a->ShowSettingBanner();
}

void GameManager::Resume() {
  sound().PlayFX(FXType::ButtonClick);
  if (AdManagement* a = ads()) a->HideSettingBanner();
  restoreInterfaceAndCoins();
  // An inactive player object is the sign of being in the car, so this branch must come before the
  // joystick record is consulted.
  if (!player->activeSelf()) {
    // In the car: the car controls come back, not the joystick.
    CarControlCanvas->setEnabled(saved().getInt("CarControlOff", 0) == 0);
  } else if (saved().getInt("JoystickOff", 0) != 0) {
    CharacterControlsOff();
  } else {
    CharacterControlsOn();
  }
  PopupCanvas->object().setActive(false);
  Pause->setActive(false);
  setTimeScale(1.f);
}

void GameManager::Restart() {
  sound().PlayFX(FXType::ButtonClick);
  if (AdManagement* a = ads()) a->ShowInterstitial();
  // Nothing is saved on this way out, so the stored level and coins stay as they were before the
  // attempt.
  Engine::current().loadScene("Loading");
}

void GameManager::Home() {
  sound().PlayFX(FXType::ButtonClick);
  // Passing false means that no progress was saved, so if the coming-soon message appears, its OK
  // leads back to the panel the player left.
  loadOrSayComingSoon("Splash", false);
}

// Until the front end is built, a way to a scene that is not there says so and leads on:
// to the next level when progress is already saved, else back to the panel it came from.
void GameManager::loadOrSayComingSoon(const std::string& scene, bool goesOn) {
  Engine& engine = Engine::current();
  if (engine.hasScene(scene)) {
    engine.loadScene(scene);
    return;
  }
  Log::warning("there is no scene '" + scene + "' yet; the coming-soon message is shown");
  SceneObject* from = nullptr;
  // Finds the open panel so that it can be hidden now and shown again later. Unset handles are
  // skipped, and if several panels were active the last in this list would be taken. With none
  // open it throws before anything on screen has changed.
  for (const Handle<SceneObject>* panel : {&Win, &WinEnd, &Pause, &Loose})
    if (*panel && (*panel)->activeSelf()) from = panel->get();
  if (!from) throw std::runtime_error("no success, pause or failed panel is open to leave");
  // With 20 zones and levelID 19 this is 20 >= 20, so all levels are played. The longer message
  // also needs goesOn, because leaving the last level from pause does not complete it.
  const bool allPlayed = levelID + 1 >= static_cast<int>(LevelZones.size());
  showComingSoon(goesOn && allPlayed ? "You have played every level! The main menu is coming soon."
                                     : "The main menu is coming soon.",
                 *from, goesOn);
}

void GameManager::showComingSoon(std::string_view message, SceneObject& from, bool goesOn) {
  ComingSoonText->text = std::string(message);
  from.setActive(false);
  comingSoonFrom_ = &from;
  comingSoonGoesOn_ = goesOn;
  ComingSoon->setActive(true);
}

void GameManager::ComingSoonOk() {
  sound().PlayFX(FXType::ButtonClick);
  ComingSoon->setActive(false);
  // When progress is already saved, going back to the success panel would allow a second press
  // there to pay the level's coins again, so this way leads forward only.
  if (comingSoonGoesOn_) {
    Engine::current().loadScene("Loading");
    return;
  }
  if (comingSoonFrom_) comingSoonFrom_->setActive(true);
  comingSoonFrom_.reset();
}

// ---- the end of a level ------------------------------------------------------------------------

void GameManager::LevelComplete() {
  // The test below counts from 1 while levelID counts from 0: levelID 4 gives 5 % 5 == 0 and asks
  // for a rating, levelID 5 gives 1 and goes straight to the pre-win panel. In the rating case
  // ShowPrewin is not called from here.
  Log::notable(fmt::format("level {} completed", levelID));
  GuiOff();
  coins().HideCoins();
  CharacterControlsOff();
  // The rating prompt comes after every 5th level until the user has rated.
  if (saved().getInt("Rated", 0) == 1 || (levelID + 1) % 5 != 0)
    ShowPrewin();
  else
    RateUsCanvas->object().setActive(true);
}

void GameManager::ShowPrewin() {
  startRoutine(successSequence());
}

// Takes the camera from play to the closing view by swapping two components on one camera object:
// the following one goes off and WinCamera comes on, so that they do not both steer it. It looks
// at the car, or on foot at the character's lookAt. Both end sequences call it.
void GameManager::closingShot() {
  if (levelManager->car) {
    WinCamera& shot = carried<WinCamera>(CarCamera, "CarCamera");
    shot.Target = Car;
    carried<hs::CarCamera>(CarCamera, "CarCamera").setEnabled(false);
    shot.setEnabled(true);
    shot.CameraDirection();
    return;
  }
  WinCamera& shot = carried<WinCamera>(MainCamera, "MainCamera");
  shot.Target = carried<PlayerManager>(player, "player").lookAt;
  shot.CameraDirection();
  carried<OrbitCamera>(MainCamera, "MainCamera").setEnabled(false);
  shot.setEnabled(true);
}

// Measured from the call, the camera shot starts at once, the pre-win panel opens at 2 seconds,
// the success banner follows at 2.5 and the last ad call at 3. The ads are tested for again after
// each wait, since the service may have changed meanwhile.
Routine GameManager::successSequence() {
  GuiOff();
  CharacterControlsOff();
  CarControlCanvas->setEnabled(false);
  Analytics::LevelUp(levelID);
  closingShot();
  co_await WaitSeconds{2.f};
  sound().PlayFX(FXType::Success);
  MainCanvas->object().setActive(false);
  PopupCanvas->object().setActive(true);
  if (AdManagement* a = ads()) a->HideSmallBanner();
  // HideVideoWatch reads this to decide that closing a video popup leads to the success panel and
  // not back into play. It is set before the pre-win panel, with its doubling video, can be used.
  win = true;
  Prewin->setActive(true);
  PromoBanner->setActive(true);
  co_await WaitSeconds{0.5f};
  if (AdManagement* a = ads()) a->ShowSuccessBanner();
  co_await WaitSeconds{0.5f};
  if (AdManagement* a = ads()) a->Add1();
}

void GameManager::Goodjobok() {
  sound().PlayFX(FXType::ButtonClick);
  Success();
}

void GameManager::Success() {
  Prewin->setActive(false);
  // With 20 zones, index 19 is the last level and uses the WinEnd set of panel and texts. For a
  // level worth 100 coins whose video has already paid 200, the line reads "+300 coins"; a total
  // of 1 reads "+1 coin".
  const bool last = levelID + 1 == static_cast<int>(LevelZones.size());
  // What the level paid in all: a doubling video's coins, and the coins leaving will add.
  const int earned = coins().levelCoins + rewardCoins_;
  (last ? WinEndStatement : WinStatement)->text = winStatement();
  (last ? WinEndCoins : WinCoins)->text =
      fmt::format("+{} {}", earned, earned == 1 ? "coin" : "coins");
  (last ? WinEnd : Win)->setActive(true);
}

// A level that ends when its offer closes says so when nothing was bought, rather than telling of
// the purchase.
const std::string& GameManager::winStatement() const {
  // The result refers to a string inside the LevelManager, so it is valid only as long as that
  // component is. Unlike in selection(), a missing shop is no error here: the normal win statement
  // is used.
  const LevelManager& level = *levelManager;
  const UserSelection* shop =
      userSelection ? userSelection->object().getComponent<UserSelection>() : nullptr;
  if (shop && shop->carDeclined() && !level.levelDeclinedStatement.empty())
    return level.levelDeclinedStatement;
  return level.levelWinStatement;
}

void GameManager::failLevel() {
  Log::notable(fmt::format("level {} failed", levelID));
  startRoutine(failSequence());
}

Routine GameManager::failSequence() {
  GuiOff();
  CharacterControlsOff();
  CarControlCanvas->setEnabled(false);
  closingShot();
  co_await WaitSeconds{2.f};
  sound().PlayFX(FXType::Fail);
  MainCanvas->object().setActive(false);
  PopupCanvas->object().setActive(true);
  Loose->setActive(true);
  // Comes last, after the wait and once the panel is up. The scale stays 0 until another step,
  // such as the next OnStarted, sets it back.
  setTimeScale(0.f);
}

void GameManager::saveProgressAndCoins() {
  CLProgress* progress = getComponent<CLProgress>();
  // Looked up before anything is written, so a missing component stops the method with neither
  // progress nor coins changed.
  if (!progress) throw std::runtime_error("no CLProgress beside the GameManager");
  progress->UpdateLevel("Level", levelID);
  ScoreManager& score = coins();
  // This is where the level's own coins are paid. A doubling video pays separately and earlier, so
  // its amount is already in the balance. Each call pays again, so it must run once for each
  // completed level.
  score.TotalCoins(score.balanceAfter(score.levelCoins));
  Log::notable(fmt::format("next level chosen: {}", levelID + 1));
}

void GameManager::NextLevel() {
  sound().PlayFX(FXType::ButtonClick);
  saveProgressAndCoins();
  Engine::current().loadScene("Loading");
}

void GameManager::HomeSuccess() {
  sound().PlayFX(FXType::ButtonClick);
  if (AdManagement* a = ads()) a->ShowInterstitial();
  saveProgressAndCoins();
  // Progress is saved before this call, because the scene may be replaced by it. Passing true
  // makes the coming-soon message lead on to the next level.
  loadOrSayComingSoon("MainMenu", true);
}

void GameManager::Chatting() {
  ChatBox* chat = getComponent<ChatBox>();
  if (!chat) throw std::runtime_error("no ChatBox beside the GameManager");
  chat->setEnabled(true);
  chat->LevelStatements();
}

void GameManager::RateUs() {
  Application::of(Engine::current())
      .OpenURL("market://details?id=" + BuildSettings::current().storeId);
}

bool GameManager::conversationOrPopupOpen() const {
  // The canvases are tested for being set and the chat may be missing, so this can be asked in a
  // scene that lacks them. A missing part counts as not open.
  if (PopupCanvas && PopupCanvas->object().activeSelf()) return true;
  if (RateUsCanvas && RateUsCanvas->object().activeSelf()) return true;
  const ChatBox* chat = getComponent<ChatBox>();
  return chat && chat->talking();
}

// ---- every frame, and the end of the scene -----------------------------------------------------

void GameManager::LateUpdate() {
  Input& input = Engine::current().input();
  const bool devKeys = Application::of(Engine::current()).developmentKeys();
  if (devKeys && input.keyDown("x")) {
    if (Engine::current().hasScene("LevelSelector"))
      Engine::current().loadScene("LevelSelector");
    else
      Log::warning("there is no scene 'LevelSelector' yet");
  }
  // Skips the level with the same effects as the success panel's button: progress is saved and the
  // level's coins are paid.
  if (devKeys && input.keyDown("z")) NextLevel();
  // Read once, before escape can open or close a panel, so that escape and showGoals work from the
  // same state in this frame.
  const bool playing = joystick->activeSelf() || CarControlCanvas->isActiveAndEnabled();
  if (input.keyDown("escape")) escape(playing);
  showGoals(playing);
}

// Esc on a keyboard is the pause button while the player has the controls, and the way out of
// the pause and settings panels once they are shown.
void GameManager::escape(bool playing) {
  if (ComingSoon && ComingSoon->activeSelf()) return;
  // The open panels must be tested before playing: the settings panel leaves the controls switched
  // on, so playing is still true beneath it, and Esc would otherwise open the pause menu on top.
  if (Pause->activeInHierarchy())
    Resume();
  else if (Setting->activeInHierarchy())
    HideSetting();
  else if (playing)
    PauseMenu();
}

// Where to go is shown only while the player can go there: never over a conversation, a
// popup or a fade.
void GameManager::showGoals(bool playing) {
  Minimap* map = Map ? Map->getComponent<Minimap>() : nullptr;
  if (!map) return;
  // The list is rebuilt from empty in each frame, so a goal that is no longer reported disappears
  // by itself, and outside play the list simply stays empty.
  map->goals.clear();
  if (!playing) return;
  for (SceneObject* goal : levelGoals(*this)) map->goals.emplace_back(goal);
}

void GameManager::OnDestroyed() {
  // successSequence shows this banner through the advertising service, not as an object of the
  // scene, so it has to be taken down explicitly when the scene ends.
  if (AdManagement* a = ads()) a->HideSuccessBanner();
}

}  // namespace hs
