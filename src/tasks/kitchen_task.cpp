/*
 * Runs a place task from the player's entry into a trigger zone. The entry starts two routines
 * side by side: WaitforTask turns the controls off, waits, performs the main step and then
 * switches the first object lists, while LateEnablesDisables waits on its own clock and undoes the
 * animation and control changes. Car and tiger offers skip the waiting and open at the entry
 * itself. The routines share tempPlayer, set before they start, and a running count that blocks
 * new entries until both have ended. Most screens are opened through the one UserSelection that
 * the GameManager points to.
 */
#include "tasks/kitchen_task.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/nav_mesh_test.h"
#include "actors/player_manager.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "game/user_selection.h"
#include "minigames/letsdo_exercise.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "story/chat_box.h"

namespace hs {

void KitchenTask::AIWalk::Reflect(Reflector<AIWalk>& r) {
  r.field("Model", &AIWalk::Model)
      .field("Destination", &AIWalk::Destination)
      .field("characterController", &AIWalk::characterController);
}

// RideAgain has to stay registered under this exact name, because mainStep schedules it by that
// string.
void KitchenTask::Reflect(Reflector<KitchenTask>& r) {
  r.check(&KitchenTask::ValidateContent)
      .field("tempPlayer", &KitchenTask::tempPlayer)
      .field("nextCheckpoint", &KitchenTask::nextCheckpoint)
      .field("EnableObjects", &KitchenTask::EnableObjects)
      .field("DisableObject", &KitchenTask::DisableObject)
      .field("LateEnableObjects", &KitchenTask::LateEnableObjects)
      .field("LateDisableObject", &KitchenTask::LateDisableObject)
      .field("Dialogue", &KitchenTask::Dialogue)
      .field("chatCamera", &KitchenTask::chatCamera)
      .field("TaskAnim", &KitchenTask::TaskAnim)
      .field("SetBoolAnim", &KitchenTask::SetBoolAnim)
      .field("OnCar", &KitchenTask::OnCar)
      .field("otherPlayer", &KitchenTask::otherPlayer)
      .field("otherAnim", &KitchenTask::otherAnim)
      .field("waitTime", &KitchenTask::waitTime)
      .field("LateWaitTime", &KitchenTask::LateWaitTime)
      .field("WalkAfterTalk", &KitchenTask::WalkAfterTalk)
      .field("RootMotion", &KitchenTask::RootMotion)
      .field("chatPosition", &KitchenTask::chatPosition)
      .field("WalkModels", &KitchenTask::WalkModels)
      .field("UseFade", &KitchenTask::UseFade)
      .field("FadeInAndOut", &KitchenTask::FadeInAndOut)
      .field("tray", &KitchenTask::tray)
      .field("characterControlsOff", &KitchenTask::characterControlsOff)
      .field("otherAnimPlay", &KitchenTask::otherAnimPlay)
      .field("exercise", &KitchenTask::exercise)
      .field("dance", &KitchenTask::dance)
      .field("exercisePanel", &KitchenTask::exercisePanel)
      .field("showroom", &KitchenTask::showroom)
      .field("car", &KitchenTask::car)
      .field("carNumber", &KitchenTask::carNumber)
      .field("carPrice", &KitchenTask::carPrice)
      .field("jewelryShop", &KitchenTask::jewelryShop)
      .field("grocery", &KitchenTask::grocery)
      .field("tiger", &KitchenTask::tiger)
      .field("land", &KitchenTask::land)
      .op("Enable", &KitchenTask::Enable)
      .op("Disable", &KitchenTask::Disable)
      .op("LateEnable", &KitchenTask::LateEnable)
      .op("LateDisable", &KitchenTask::LateDisable)
      .op("RideAgain", &KitchenTask::RideAgain);
}
HS_DEFINE_COMPONENT(KitchenTask)

namespace {

GameManager& game() {
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager in the scene");
  return *GameManager::Instance;
}

// Turns a missing component into an exception that names the holder's path and the field it came
// from, so callers can use the reference without a null check.
template <class T>
T& carried(SceneObject& holder, std::string_view field) {
  if (T* found = holder.getComponent<T>()) return *found;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no {}", holder.path(), field, T::Type().name));
}

UserSelection& selectionOf(GameManager& gm) {
  return carried<UserSelection>(gm.userSelection->object(), "GameManager.userSelection");
}

void setJoystickCanvasOrder(GameManager& gm, int order) {
  // The joystick may be hidden while its canvas is reordered.
  if (!gm.joystick) return;
  if (Canvas* canvas = gm.joystick->getComponentInParent<Canvas>(true))
    canvas->sortingOrder = order;
}

void hideCoins() {
  if (ScoreManager::Instance) ScoreManager::Instance->HideCoins();
}

void showCoins() {
  if (ScoreManager::Instance) ScoreManager::Instance->ShowCoins();
}

}  // namespace

// Copes with a missing GameManager because it builds the prefix of log messages, which must not
// fail themselves.
std::string KitchenTask::where() const {
  const std::string level = GameManager::Instance
                                ? fmt::format("level {}", GameManager::Instance->levelID)
                                : std::string("no level");
  return fmt::format("{}, zone '{}'", level, object().path());
}

// `tray` only keeps on what the main step switched on, and a played TaskAnim takes the place
// of switching SetBoolAnim on: a zone asking for both carries nothing.
void KitchenTask::ValidateContent(Diagnostics& d) const {
  if (!tray) return;
  auto at = d.at(".tray");
  if (SetBoolAnim.empty())
    d.error("is set but SetBoolAnim is empty, so nothing is kept on");
  else if (!TaskAnim.empty())
    d.error(fmt::format(
        "is set but TaskAnim '{}' is played instead of switching SetBoolAnim '{}' on, so '{}' "
        "is never on to be kept",
        TaskAnim, SetBoolAnim, SetBoolAnim));
}

void KitchenTask::switchAll(const std::vector<Handle<SceneObject>>& objects, bool active,
                            const char* field) {
  // An empty entry is logged with its index and skipped, so one gap in the scene data does not
  // stop the rest of the list.
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i])
      objects[i]->setActive(active);
    else
      Log::warning(
          fmt::format("{}: KitchenTask.{}[{}] is empty; the rest are switched", where(), field, i));
  }
}

void KitchenTask::Enable() {
  switchAll(EnableObjects, true, "EnableObjects");
}
void KitchenTask::Disable() {
  switchAll(DisableObject, false, "DisableObject");
}
void KitchenTask::LateEnable() {
  switchAll(LateEnableObjects, true, "LateEnableObjects");
}
void KitchenTask::LateDisable() {
  switchAll(LateDisableObject, false, "LateDisableObject");
}

// Does nothing while no player is known, but throws if the known player has no
// AnimationController.
void KitchenTask::setPlayerBool(const std::string& parameter, bool value) {
  if (!tempPlayer) return;
  carried<AnimationController>(*tempPlayer, "tempPlayer").SetBool(parameter, value);
}

// ---- entry and leaving ---------------------------------------------------------------------

void KitchenTask::OnTriggerEnter(Collider& other) {
  SceneObject& entering = other.object();
  if (!entering.compareTag("Player")) return;
  // One pair at a time: a second entry would run every switch and offer twice.
  if (pairsRunning_ > 0) return;
  // An entry that is not admitted stops here with nothing started; OnTriggerStay replays it once
  // held_ releases it.
  if (!held_.admit(other)) return;
  tempPlayer = &entering;
  GameManager& gm = game();
  startRoutine(WaitforTask());
  startRoutine(LateEnablesDisables());
  markerShown_ = false;
  if (UseFade)
    gm.InFadeON();
  else if (FadeInAndOut)
    gm.FadeInAndOut();
  // With Dialogue set the walkers are not started here; handOthersToDialogue passes them to the
  // chat instead. Without it they set off at once.
  if (Dialogue) {
    hideCoins();
    gm.Chatting();
  } else if (WalkAfterTalk) {
    walkOthers();
  }
  if (WalkAfterTalk) handOthersToDialogue(gm);
  if (car) ShowCarInfo(gm);
  if (tiger) ShowTigerInfo(gm);
}

void KitchenTask::OnTriggerStay(Collider& other) {
  // The replay goes through the whole entry again, including the tag check and the running-pair
  // check.
  if (held_.release(other)) OnTriggerEnter(other);
}

// Leaving does not stop the pair: its remaining steps still run and act on tempPlayer. Only a car
// offer is taken back here.
void KitchenTask::OnTriggerExit(Collider& other) {
  held_.exited(other);
  SceneObject& leaving = other.object();
  if (!leaving.compareTag("Player")) return;
  tempPlayer = &leaving;
  if (car) HideCarInfo(game());
  markerShown_ = true;
}

void KitchenTask::walkOthers() {
  for (size_t i = 0; i < WalkModels.size(); ++i) {
    const AIWalk& walker = WalkModels[i];
    if (!walker.Model) {
      Log::warning(fmt::format("{}: KitchenTask.WalkModels[{}] has no Model", where(), i));
      continue;
    }
    SceneObject& model = *walker.Model;
    NavMeshTest& walking = carried<NavMeshTest>(model, "WalkModels.Model");
    // The destination is set before the agent and the walking component are enabled, so walking
    // does not begin with an older target.
    walking.Destination = walker.Destination;
    carried<NavAgent>(model, "WalkModels.Model").setEnabled(true);
    walking.setEnabled(true);
    if (walker.characterController) walker.characterController->setEnabled(true);
  }
}

void KitchenTask::handOthersToDialogue(GameManager& gm) {
  ChatBox* chat = gm.getComponent<ChatBox>();
  if (!chat) throw std::runtime_error("no ChatBox beside the GameManager");
  const int level = gm.levelID;
  // The level indexes the list directly: with 3 entries, levels 0 to 2 are accepted and level 3 is
  // logged as an error, after which the walkers are still handed over.
  if (level >= 0 && static_cast<size_t>(level) < chat->Lvl_Num.size())
    chat->Lvl_Num[static_cast<size_t>(level)].WalkAfterChat = true;
  else
    Log::error(fmt::format("{}: ChatBox.Lvl_Num has no entry for level {}", where(), level));
  for (size_t i = 0; i < WalkModels.size(); ++i) {
    const AIWalk& walker = WalkModels[i];
    if (!walker.Model) continue;
    carried<NavMeshTest>(*walker.Model, "WalkModels.Model").Destination = walker.Destination;
    if (!Dialogue) continue;
    // Walker i replaces chat model i, so the order of WalkModels matters. A walker without a Model
    // keeps its index and leaves that chat slot unchanged.
    if (i < chat->Models.size())
      chat->Models[i] = walker.Model;
    else
      Log::error(
          fmt::format("{}: ChatBox.Models has no entry {} for WalkModels[{}]", where(), i, i));
  }
}

// ---- the car and tiger offers ----------------------------------------------------------------

void KitchenTask::ShowCarInfo(GameManager& gm) {
  gm.CharacterControlsOn();
  setJoystickCanvasOrder(gm, 2);
  gm.GuiOff();
  gm.sprint->setActive(false);
  UserSelection& shop = selectionOf(gm);
  shop.object().setActive(true);
  // The checkpoint, car number and price are filled in before CarInfo is called, so the offer
  // opens with this zone's values.
  shop.nextCheckpoint = nextCheckpoint;
  shop.carNum = carNumber;
  shop.carPrice = carPrice;
  shop.CarInfo();
}

// The joystick order, GUI and sprint button are restored before the early return below, so they
// come back even when the offer itself is left open.
void KitchenTask::HideCarInfo(GameManager& gm) {
  setJoystickCanvasOrder(gm, 0);
  gm.GuiOn();
  gm.sprint->setActive(true);
  UserSelection& shop = selectionOf(gm);
  // While the car is being handed over the offer closes by itself and ends the level.
  if (!shop.car) return;
  shop.object().setActive(false);
  if (gm.carPanel) gm.carPanel->object().setActive(false);
  if (shop.carInfo) shop.carInfo->object().setActive(false);
  // The selection object is shared between zones, so this offer's values are cleared rather than
  // left for the next one.
  shop.nextCheckpoint.reset();
  shop.carNum = 0;
  shop.carPrice = 0;
  shop.car = false;
  if (gm.PopupCanvas) {
    bool other = false;
    const auto& children = gm.PopupCanvas->object().transform().children();
    // Counting starts at 1, so the first child does not keep the canvas open. With child 0 active
    // and children 1 and 2 inactive the canvas is hidden; if child 2 is active it stays.
    for (size_t i = 1; i < children.size(); ++i)
      other = other || children[i]->object().activeSelf();
    if (!other) gm.PopupCanvas->object().setActive(false);
  }
}

void KitchenTask::ShowTigerInfo(GameManager& gm) {
  UserSelection& shop = selectionOf(gm);
  shop.object().setActive(true);
  if (gm.tigerPanel) gm.tigerPanel->object().setActive(true);
  shop.nextCheckpoint = nextCheckpoint;
  shop.TigerInfo();
}

// ---- the timed pair ----------------------------------------------------------------------------

// Counts a routine of the pair while it runs, also when it is stopped or fails on the way.
struct KitchenTask::PairMember {
  explicit PairMember(int& running) : running_(running) { ++running_; }
  ~PairMember() { --running_; }
  // A copy would count down a second time for a single count up and let a new entry in too early.
  PairMember(const PairMember&) = delete;
  PairMember& operator=(const PairMember&) = delete;

 private:
  int& running_;
};

// With waitTime 2 and LateWaitTime 5 the main step runs at 2 s, the object lists switch at 2.5 s
// and the closing step runs at 5 s. The zone accepts a new entry only after the later of the two
// routines ends.
Routine KitchenTask::WaitforTask() {
  const PairMember member(pairsRunning_);
  GameManager& gm = game();
  gm.CharacterControlsOff();
  if (RootMotion && tempPlayer)
    carried<AnimationController>(*tempPlayer, "tempPlayer").applyRootMotion = true;
  if (chatCamera) {
    gm.MainCamera->setActive(false);
    gm.ChatCamera->setActive(true);
  }
  co_await WaitSeconds{waitTime};
  // An exception from the main step leaves the routine here, so Enable and Disable are not
  // reached.
  mainStep();
  co_await WaitSeconds{0.5f};
  Enable();
  Disable();
}

void KitchenTask::openShopScreen(GameManager& gm) {
  // At most one screen opens per entry; if several flags are set, the order is showroom, jewelry,
  // grocery, land.
  if (!showroom && !jewelryShop && !grocery && !land) return;
  UserSelection& shop = selectionOf(gm);
  shop.object().setActive(true);
  shop.nextCheckpoint = nextCheckpoint;
  if (showroom) {
    setJoystickCanvasOrder(gm, 2);
    shop.ShowroomInfo();
  } else if (jewelryShop) {
    shop.JewelryShow();
  } else if (grocery) {
    // The cart animation is ended and the player's collider reset before the grocery screen opens.
    setPlayerBool("cart", false);
    if (tempPlayer) carried<PlayerManager>(*tempPlayer, "tempPlayer").ColliderOriginalValue();
    shop.GroceryShow();
  } else if (land) {
    shop.LandShow();
    showCoins();
  }
}

void KitchenTask::mainStep() {
  GameManager& gm = game();
  if (exercise || dance) {
    // Checked before the coins are hidden or a panel is shown, so an empty exercisePanel fails
    // with nothing half switched.
    if (!exercisePanel)
      throw std::runtime_error("KitchenTask.exercisePanel is empty, so no mini-game can open");
  }
  if (exercise) {
    hideCoins();
    exercisePanel->object().setActive(true);
    carried<LetsdoExercise>(exercisePanel->object(), "exercisePanel").setPlyEPos();
  }
  if (dance) {
    hideCoins();
    exercisePanel->object().setActive(true);
    LetsdoExercise& game = carried<LetsdoExercise>(exercisePanel->object(), "exercisePanel");
    // The flag is set before letsDance is called. The local name hides the game() helper within
    // this block.
    game.dan = true;
    game.letsDance();
  }
  openShopScreen(gm);
  // Takes x and z from the marker but keeps the player's own height: a marker at (4, 0, 7) and a
  // player at height 1.2 give (4, 1.2, 7). The rotation is copied whole.
  if (chatPosition && tempPlayer) {
    Transform& body = tempPlayer->transform();
    const glm::vec3 at = chatPosition->transform().position();
    body.setPosition({at.x, body.position().y, at.z});
    body.setRotation(chatPosition->transform().rotation());
  }
  // A clip to play wins over the bool, so SetBoolAnim is not switched on when TaskAnim is filled
  // in.
  if (!TaskAnim.empty()) {
    if (tempPlayer) carried<AnimationController>(*tempPlayer, "tempPlayer").Play(TaskAnim);
  } else if (!SetBoolAnim.empty()) {
    setPlayerBool(SetBoolAnim, true);
  }
  if (otherPlayer && !otherAnim.empty())
    carried<AnimationController>(*otherPlayer, "otherPlayer").SetBool(otherAnim, true);
  if (OnCar) {
    // The high drag slows the car and the hidden canvas takes its controls away; RideAgain lowers
    // the drag again after 2 s but does not bring the canvas back.
    carried<RigidBody>(*gm.Car, "GameManager.Car").drag = 6.f;
    gm.CarControlCanvas->setEnabled(false);
    invoke("RideAgain", 2.f);
  }
}

void KitchenTask::RideAgain() {
  // Checked again because this runs 2 s after the braking, when the manager or the car may no
  // longer be there.
  if (GameManager::Instance && GameManager::Instance->Car)
    carried<RigidBody>(*GameManager::Instance->Car, "GameManager.Car").drag = 0.05f;
}

// LateWaitTime has to be longer than waitTime for the closing step to undo the main one. With 1
// and 3 s the bool would be cleared at 1 s, set at 3 s and then left on.
Routine KitchenTask::LateEnablesDisables() {
  const PairMember member(pairsRunning_);
  co_await WaitSeconds{LateWaitTime};
  if (RootMotion && tempPlayer)
    carried<AnimationController>(*tempPlayer, "tempPlayer").applyRootMotion = false;
  // tray and otherAnimPlay each keep their bool on past the end of the task, for the player and
  // the other character respectively.
  if (!SetBoolAnim.empty() && !tray) setPlayerBool(SetBoolAnim, false);
  if (otherPlayer && !otherAnim.empty() && !otherAnimPlay)
    carried<AnimationController>(*otherPlayer, "otherPlayer").SetBool(otherAnim, false);
  // Control is not given back here for mini-games, dialogues or zones that ask to keep it off. A
  // car zone is skipped too, since ShowCarInfo already called CharacterControlsOn.
  if (!characterControlsOff && !exercise && !Dialogue && !dance && !car)
    game().CharacterControlsOn();
  LateEnable();
  LateDisable();
}

}  // namespace hs
