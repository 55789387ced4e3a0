#include "tasks/button_manager.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include "actors/nav_mesh_test.h"
#include "actors/player_animation_c.h"
#include "actors/player_manager.h"
#include "actors/player_move.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "minigames/lets_do_make_up.h"
#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/input/walk_input.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/scene.h"
#include "story/chat_box.h"

namespace hs {
namespace {

GameManager& game() {
  return *GameManager::Instance;
}

// The component a referenced object must carry; without it the step is abandoned with a
// message naming both.
template <class T>
T& carried(const Handle<SceneObject>& holder, std::string_view field) {
  SceneObject& object = *holder;
  if (T* found = object.getComponent<T>()) return *found;
  throw std::runtime_error(
      fmt::format("ButtonManager: '{}' ({}) carries no {}", object.path(), field, T::Type().name));
}

template <class T>
void enableOn(const Handle<SceneObject>& holder, std::string_view field, bool on) {
  carried<T>(holder, field).setEnabled(on);
}

void setPlayerBool(const std::string& name, bool value) {
  carried<AnimationController>(game().player, "player").SetBool(name, value);
}

void orbitCamera(bool on) {
  enableOn<OrbitCamera>(game().MainCamera, "MainCamera", on);
}

void cameraTo(const Handle<SceneObject>& pose) {
  orbitCamera(false);
  game().MainCamera->transform().copyPose(pose->transform());
}

// The player's own movement: capsule, animation driver, mover and joystick input.
void playerMoves(bool on) {
  const Handle<SceneObject>& player = game().player;
  enableOn<CharacterController>(player, "player", on);
  enableOn<PlayerAnimationC>(player, "player", on);
  enableOn<PlayerMove>(player, "player", on);
  enableOn<WalkInput>(player, "player", on);
}

void nextDialogueLine() {
  SceneObject& controller = game().object();
  ChatBox* chat = controller.getComponent<ChatBox>();
  if (!chat)
    throw std::runtime_error(
        fmt::format("ButtonManager: '{}' carries no ChatBox", controller.path()));
  chat->LevelStatements();
}

void setAll(const std::vector<Handle<SceneObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->setActive(active);
}

// The rules of a record lookup and of the flagged lists, shared by play and by --validate.
std::string levelProblem(const std::vector<ButtonManager::ButtonLevelNumber>& levels, int level) {
  if (level >= 0 && static_cast<size_t>(level) < levels.size()) return {};
  return fmt::format("level index {} has no entry in ButtonsOfLevel ({} given)", level,
                     levels.size());
}

std::string recordProblem(const ButtonManager::ButtonLevelNumber& level, int index, int step) {
  const size_t given = level.RequireButton.size();
  if (step >= 0 && static_cast<size_t>(step) < given) return {};
  return fmt::format("level index {} has no task-button record {} (RequireButton has {})", index,
                     step, given);
}

std::string listsProblem(const ButtonManager::Record& record, std::string_view flag) {
  if (!record.Items.empty()) return {};
  return fmt::format("sets task.{} but its Items is empty; no list is applied", flag);
}

}  // namespace

void ButtonManager::ButtonLevelNumber::buttonManger::EnablesAndDisbablesObjects::Reflect(
    Reflector<EnablesAndDisbablesObjects>& r) {
  r.field("enabeles", &EnablesAndDisbablesObjects::enabeles)
      .field("disables", &EnablesAndDisbablesObjects::disables)
      .field("latenabeles", &EnablesAndDisbablesObjects::latenabeles)
      .field("latedisables", &EnablesAndDisbablesObjects::latedisables);
}

void ButtonManager::ButtonLevelNumber::buttonManger::standss::Reflect(Reflector<standss>& r) {
  r.field("stand", &standss::stand).field("StandPosition", &standss::StandPosition);
}

void ButtonManager::ButtonLevelNumber::buttonManger::sits::Reflect(Reflector<sits>& r) {
  r.field("dia", &sits::dia)
      .field("sit", &sits::sit)
      .field("sit2", &sits::sit2)
      .field("camechange", &sits::camechange)
      .field("SitPostion", &sits::SitPostion)
      .field("Cameposition", &sits::Cameposition);
}

void ButtonManager::ButtonLevelNumber::buttonManger::CanvsTask::Reflect(Reflector<CanvsTask>& r) {
  r.field("canv", &CanvsTask::canv)
      .field("camecan", &CanvsTask::camecan)
      .field("Canvs", &CanvsTask::Canvs)
      .field("camePosition", &CanvsTask::camePosition);
}

void ButtonManager::ButtonLevelNumber::buttonManger::dress::Reflect(Reflector<dress>& r) {
  r.field("dressing", &dress::dressing).field("dressNum", &dress::dressNum);
}

void ButtonManager::ButtonLevelNumber::buttonManger::TaskonAnimations::Reflect(
    Reflector<TaskonAnimations>& r) {
  r.field("taskonFader", &TaskonAnimations::taskonFader)
      .field("oMA", &TaskonAnimations::oMA)
      .field("text", &TaskonAnimations::text)
      .field("ModelsAnim", &TaskonAnimations::ModelsAnim);
}

void ButtonManager::ButtonLevelNumber::buttonManger::chnagePLayer::Reflect(
    Reflector<chnagePLayer>& r) {
  r.field("playeshift", &chnagePLayer::playeshift)
      .field("chnagePlayer", &chnagePLayer::chnagePlayer)
      .field("onPlayerAI", &chnagePLayer::onPlayerAI)
      .field("fader", &chnagePLayer::fader)
      .field("Model", &chnagePLayer::Model)
      .field("statemtent", &chnagePLayer::statemtent);
}

void ButtonManager::ButtonLevelNumber::buttonManger::specificTasks::Reflect(
    Reflector<specificTasks>& r) {
  r.field("enable", &specificTasks::enable)
      .field("disable", &specificTasks::disable)
      .field("lenable", &specificTasks::lenable)
      .field("ldisable", &specificTasks::ldisable)
      .field("inlevelUp", &specificTasks::inlevelUp)
      .field("tanim", &specificTasks::tanim)
      .field("fanim", &specificTasks::fanim)
      .field("lonanim", &specificTasks::lonanim)
      .field("lofanim", &specificTasks::lofanim)
      .field("playercontrols", &specificTasks::playercontrols)
      .field("carControrl", &specificTasks::carControrl)
      .field("againbtn", &specificTasks::againbtn)
      .field("came", &specificTasks::came)
      .field("chat", &specificTasks::chat)
      .field("AIP", &specificTasks::AIP)
      .field("pAninWithother", &specificTasks::pAninWithother)
      .field("parlor", &specificTasks::parlor)
      .field("camePostion", &specificTasks::camePostion);
}

void ButtonManager::ButtonLevelNumber::buttonManger::otherPlayer::Reflect(
    Reflector<otherPlayer>& r) {
  r.field("Model", &otherPlayer::Model)
      .field("standposition", &otherPlayer::standposition)
      .field("Desti", &otherPlayer::Desti)
      .field("sit", &otherPlayer::sit)
      .field("chngDesti", &otherPlayer::chngDesti)
      .field("AI", &otherPlayer::AI)
      .field("Anim", &otherPlayer::Anim)
      .field("playedAnim", &otherPlayer::playedAnim);
}

void ButtonManager::ButtonLevelNumber::buttonManger::Reflect(Reflector<buttonManger>& r) {
  r.field("Icon", &buttonManger::Icon)
      .field("Models", &buttonManger::Models)
      .field("Target", &buttonManger::Target)
      .field("Items", &buttonManger::Items)
      .field("toStand", &buttonManger::toStand)
      .field("tosit", &buttonManger::tosit)
      .field("canvswork", &buttonManger::canvswork)
      .field("changeDress", &buttonManger::changeDress)
      .field("nextpoint", &buttonManger::nextpoint)
      .field("faders", &buttonManger::faders)
      .field("pchange", &buttonManger::pchange)
      .field("taskSimple", &buttonManger::taskSimple)
      .field("headphone", &buttonManger::headphone)
      .field("task", &buttonManger::task)
      .field("timeAnim", &buttonManger::timeAnim)
      .field("taskanim", &buttonManger::taskanim)
      .field("layeranims", &buttonManger::layeranims)
      .field("otherAnim", &buttonManger::otherAnim)
      .field("taskAnimation", &buttonManger::taskAnimation)
      .field("playedAnim", &buttonManger::playedAnim)
      .field("otherModels", &buttonManger::otherModels)
      .field("time", &buttonManger::time);
}

void ButtonManager::ButtonLevelNumber::Reflect(Reflector<ButtonLevelNumber>& r) {
  r.field("RequireButton", &ButtonLevelNumber::RequireButton);
}

void ButtonManager::Reflect(Reflector<ButtonManager>& r) {
  r.check(&ButtonManager::ValidateContent)
      .field("count", &ButtonManager::count)
      .field("ButtonsOfLevel", &ButtonManager::ButtonsOfLevel)
      .field("TaskPerfromer", &ButtonManager::TaskPerfromer)
      .field("taskNumber", &ButtonManager::taskNumber)
      .op("OnButton", &ButtonManager::OnButton)
      .op("ManageButton", &ButtonManager::ManageButton)
      .op("eitheFinshorNot", &ButtonManager::eitheFinshorNot)
      .op("manageTaskNumber", &ButtonManager::manageTaskNumber)
      .op("Enable", &ButtonManager::Enable)
      .op("Disable", &ButtonManager::Disable)
      .op("lateEnable", &ButtonManager::lateEnable)
      .op("lateDisable", &ButtonManager::lateDisable)
      .op("otherModelONAI", &ButtonManager::otherModelONAI)
      .op("Buttonoff", &ButtonManager::Buttonoff);
}
HS_DEFINE_COMPONENT(ButtonManager)

void ButtonManager::OnCreated() {
  Instance = this;
}

void ButtonManager::OnStarted() {
  count = 0;
  // A task button not wired to the tap in the scene is wired here, so that it always works.
  if (!TaskPerfromer) return;
  for (const ClickBinding& binding : TaskPerfromer->onClick)
    if (binding.target.get() == &object() && binding.component == "ButtonManager" &&
        binding.method == "ManageButton")
      return;
  Handle<ButtonManager> self = this;
  TaskPerfromer->addListener([self] {
    if (self) self.get()->ManageButton();
  });
}

void ButtonManager::OnDestroyed() {
  if (Instance.get() == this) Instance = {};
}

ButtonManager::Record* ButtonManager::current() {
  const int level = game().levelID;
  if (const std::string problem = levelProblem(ButtonsOfLevel, level); !problem.empty()) {
    Log::error("ButtonManager: " + problem);
    return nullptr;
  }
  ButtonLevelNumber& entry = ButtonsOfLevel[static_cast<size_t>(level)];
  if (const std::string problem = recordProblem(entry, level, taskNumber); !problem.empty()) {
    Log::error("ButtonManager: " + problem);
    return nullptr;
  }
  return &entry.RequireButton[static_cast<size_t>(taskNumber)];
}

void ButtonManager::ValidateContent(Diagnostics& d) const {
  auto tables = d.at(".ButtonsOfLevel");
  // The level count is the game controller's; a scene without one (a prefab) has none to meet.
  for (const auto& o : object().scene().objects()) {
    const GameManager* gm = o->getComponent<GameManager>();
    if (!gm) continue;
    for (size_t level = ButtonsOfLevel.size(); level < gm->LevelZones.size(); ++level)
      d.error(fmt::format("{}; GameManager.LevelZones has {} levels",
                          levelProblem(ButtonsOfLevel, static_cast<int>(level)),
                          gm->LevelZones.size()));
    break;
  }
  for (size_t level = 0; level < ButtonsOfLevel.size(); ++level) {
    auto l = d.at(indexLabel(level));
    auto r = d.at(".RequireButton");
    const auto& records = ButtonsOfLevel[level].RequireButton;
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& record = records[i];
      auto at = d.at(indexLabel(i));
      for (const auto& [set, flag] :
           {std::pair{record.task.enable, "enable"}, std::pair{record.task.disable, "disable"}})
        if (const std::string problem = listsProblem(record, flag); set && !problem.empty())
          d.error(problem);
    }
    // Showing the button again needs a next record: on the last one the same step repeats.
    if (records.empty()) continue;
    const auto& task = records.back().task;
    if (task.againbtn && !task.inlevelUp)
      d.error(fmt::format("{}; record {} sets task.againbtn, which shows the next one",
                          recordProblem(ButtonsOfLevel[level], static_cast<int>(level),
                                        static_cast<int>(records.size())),
                          records.size() - 1));
  }
}

void ButtonManager::OnButton() {
  game().GuiOff();
  game().MapOff();
  Button& button = *TaskPerfromer;
  button.object().setActive(true);
  Record* record = current();
  if (!record) return;
  if (Image* image = button.object().getComponent<Image>())
    image->sprite = record->Icon;
  else
    Log::error("ButtonManager: the task button '" + button.object().path() + "' has no Image");
}

void ButtonManager::ManageButton() {
  playFX(FXType::ButtonClick);
  Record* record = current();
  if (record && !record->task.parlor && !record->headphone) game().GuiOn();
  TaskPerfromer->object().setActive(false);
  if (!record) return;
  if (record->task.came) cameraTo(record->task.camePostion);
  if (record->toStand.stand) startRoutine(StandPlayer());
  if (record->task.pAninWithother) startRoutine(playwithOtherAnim());
  if (record->tosit.sit) startRoutine(sitPlayerTask());
  if (record->faders.taskonFader) startRoutine(taskontheFader());
  if (record->taskSimple) startRoutine(simpleTask());
  if (record->canvswork.canv) startRoutine(canvsworktoDone());
  if (record->pchange.playeshift) startRoutine(waitChangePlayer());
  if (record->task.parlor) startRoutine(startP());
}

void ButtonManager::eitheFinshorNot() {
  Record* record = current();
  if (!record) return;
  if (record->nextpoint) record->nextpoint->setActive(true);
  const auto& task = record->task;
  if (task.inlevelUp) {
    game().LevelComplete();
  } else if (task.againbtn) {
    manageTaskNumber();
    OnButton();
    game().CharacterControlsOff();
  } else if (task.playercontrols) {
    manageTaskNumber();
    game().CharacterControlsOn();
    if (!ScoreManager::Instance) throw std::runtime_error("there is no ScoreManager in the scene");
    ScoreManager::Instance->ShowCoins();
  } else if (task.carControrl) {
    manageTaskNumber();
    game().CarControls();
  } else {
    if (task.chat) nextDialogueLine();
    manageTaskNumber();
  }
}

void ButtonManager::manageTaskNumber() {
  Record* record = current();
  if (!record) return;
  if (record->task.AIP) startRoutine(otherWalk());
  const auto& records = ButtonsOfLevel[static_cast<size_t>(game().levelID)].RequireButton;
  if (static_cast<size_t>(taskNumber) + 1 < records.size()) ++taskNumber;
}

// Only the first element of Items holds this record's lists.
static ButtonManager::Record::EnablesAndDisbablesObjects* listsOf(ButtonManager::Record* record) {
  if (!record || record->Items.empty()) return nullptr;
  return &record->Items.front();
}

ButtonManager::Record::EnablesAndDisbablesObjects* ButtonManager::flaggedLists(
    Record* record, std::string_view flag) {
  if (!record) return nullptr;
  if (const std::string problem = listsProblem(*record, flag); !problem.empty())
    Log::error(fmt::format("ButtonManager: level index {} record {} {}", game().levelID, taskNumber,
                           problem));
  return listsOf(record);
}

void ButtonManager::Enable() {
  Record* record = current();
  if (!record || !record->task.enable) return;
  if (auto* lists = flaggedLists(record, "enable")) setAll(lists->enabeles, true);
}

void ButtonManager::Disable() {
  Record* record = current();
  if (!record || !record->task.disable) return;
  if (auto* lists = flaggedLists(record, "disable")) setAll(lists->disables, false);
}

void ButtonManager::lateEnable() {
  if (auto* lists = listsOf(current())) setAll(lists->latenabeles, true);
}

void ButtonManager::lateDisable() {
  if (auto* lists = listsOf(current())) setAll(lists->latedisables, false);
}

void ButtonManager::otherModelONAI(int i) {
  Record* record = current();
  if (!record) return;
  if (i < 0 || static_cast<size_t>(i) >= record->otherModels.size()) {
    Log::error(fmt::format("ButtonManager: level index {} record {} has no otherModels element {}",
                           game().levelID, taskNumber, i));
    return;
  }
  const auto& other = record->otherModels[static_cast<size_t>(i)];
  if (!other.AI) return;
  enableOn<CharacterController>(other.Model, "otherModels.Model", true);
  carried<AnimationController>(other.Model, "otherModels.Model").SetBool("walk", true);
  enableOn<NavAgent>(other.Model, "otherModels.Model", true);
  enableOn<NavMeshTest>(other.Model, "otherModels.Model", true);
}

void ButtonManager::Buttonoff(SceneObject* canvs) {
  if (!canvs) {
    Log::error("ButtonManager: Buttonoff was called without a canvas");
    return;
  }
  canvs->setActive(false);
  nextDialogueLine();
}

// ---- the routines ---------------------------------------------------------------------------

static void applyLists(ButtonManager& manager) {
  manager.Enable();
  manager.Disable();
}

Routine ButtonManager::StandPlayer() {
  game().InFadeON();
  co_await WaitSeconds{1.f};
  Record* record = current();
  if (!record) co_return;
  orbitCamera(true);
  game().GuiOn();
  game().MapOn();
  enableOn<CharacterController>(game().player, "player", true);
  setPlayerBool(record->taskanim, false);
  enableOn<PlayerAnimationC>(game().player, "player", true);
  enableOn<PlayerMove>(game().player, "player", true);
  enableOn<WalkInput>(game().player, "player", true);
  game().player->transform().copyPose(record->toStand.StandPosition->transform());
  applyLists(*this);
  co_await WaitSeconds{1.2f};
  eitheFinshorNot();
}

Routine ButtonManager::playwithOtherAnim() {
  game().InFadeON();
  co_await WaitSeconds{1.f};
  Record* record = current();
  if (!record) co_return;
  if (record->tosit.SitPostion)
    game().player->transform().copyPose(record->tosit.SitPostion->transform());
  carried<AnimationController>(game().player, "player").Play(record->taskanim);
  applyLists(*this);
  for (const auto& other : record->otherModels)
    carried<AnimationController>(other.Model, "otherModels.Model").Play(other.Anim);
  co_await WaitSeconds{2.f};
  eitheFinshorNot();
}

Routine ButtonManager::sitPlayerTask() {
  game().FadeInAndOut();
  co_await WaitSeconds{1.f};
  Record* record = current();
  if (!record) co_return;
  game().GuiOn();
  playerMoves(false);
  setPlayerBool(record->taskanim, true);
  if (record->tosit.camechange) cameraTo(record->tosit.Cameposition);
  game().player->transform().copyPose(record->tosit.SitPostion->transform());
  if (record->tosit.dia) {
    co_await WaitSeconds{1.f};
    nextDialogueLine();
  }
  applyLists(*this);
  eitheFinshorNot();
}

Routine ButtonManager::taskontheFader() {
  Record* record = current();
  if (!record) co_return;
  if (record->task.tanim) setPlayerBool(record->taskanim, true);
  game().InFadeON();
  co_await WaitSeconds{static_cast<float>(record->timeAnim)};
  record = current();
  if (!record) co_return;
  game().GuiOn();
  applyLists(*this);
  if (record->task.fanim) setPlayerBool(record->taskanim, false);
  if (record->task.lonanim) setPlayerBool(record->layeranims, true);
  if (record->task.lofanim) setPlayerBool(record->layeranims, false);
  if (game().levelID == 2) orbitCamera(true);
  co_await WaitSeconds{1.5f};
  eitheFinshorNot();
}

Routine ButtonManager::simpleTask() {
  Record* record = current();
  if (!record) co_return;
  if (record->task.tanim) setPlayerBool(record->taskanim, true);
  if (record->faders.oMA)
    for (const auto& model : record->faders.ModelsAnim)
      carried<AnimationController>(model, "faders.ModelsAnim").SetBool(record->otherAnim, true);
  co_await WaitSeconds{static_cast<float>(record->timeAnim)};
  record = current();
  if (!record) co_return;
  applyLists(*this);
  if (record->faders.oMA)
    for (const auto& model : record->faders.ModelsAnim)
      carried<AnimationController>(model, "faders.ModelsAnim").SetBool(record->otherAnim, false);
  if (record->task.fanim) setPlayerBool(record->taskanim, false);
  if (record->task.lonanim) setPlayerBool(record->layeranims, true);
  if (record->task.lofanim) setPlayerBool(record->layeranims, false);
  co_await WaitSeconds{1.5f};
  eitheFinshorNot();
}

Routine ButtonManager::canvsworktoDone() {
  Record* record = current();
  if (!record) co_return;
  if (record->canvswork.camecan) cameraTo(record->canvswork.camePosition);
  if (record->task.tanim) {
    setPlayerBool(record->taskanim, true);
    co_await WaitSeconds{1.f};
    record = current();
    if (!record) co_return;
    applyLists(*this);
    if (record->task.fanim) setPlayerBool(record->taskanim, false);
    co_await WaitSeconds{1.f};
  } else {
    co_await WaitSeconds{1.f};
  }
  record = current();
  if (!record) co_return;
  record->canvswork.Canvs->setActive(true);
  eitheFinshorNot();
}

Routine ButtonManager::waitChangePlayer() {
  Record* record = current();
  if (!record) co_return;
  const auto& pchange = record->pchange;
  if (pchange.chnagePlayer) {
    // Without a fade the hand-over has no defined course: the level waits.
    if (!pchange.fader) {
      Log::warning(
          fmt::format("ButtonManager: level index {} record {} hands over without a fade; "
                      "the step does nothing and the level waits",
                      game().levelID, taskNumber));
      co_return;
    }
    game().InFadeON();
    co_await WaitSeconds{1.f};
  } else if (pchange.onPlayerAI) {
    enableOn<PlayerAnimationC>(pchange.Model, "pchange.Model", false);
    enableOn<PlayerMove>(pchange.Model, "pchange.Model", false);
    enableOn<WalkInput>(pchange.Model, "pchange.Model", false);
    enableOn<NavAgent>(pchange.Model, "pchange.Model", true);
    enableOn<NavMeshTest>(pchange.Model, "pchange.Model", true);
    eitheFinshorNot();
    co_return;
  } else {
    co_return;
  }
  record = current();
  if (!record) co_return;
  orbitCamera(true);
  game().player = record->pchange.Model;
  carried<PlayerManager>(record->pchange.Model, "pchange.Model").cameraSetting();
  applyLists(*this);
  co_await WaitSeconds{0.5f};
  eitheFinshorNot();
}

Routine ButtonManager::startP() {
  co_await WaitSeconds{1.f};
  game().FadeInAndOut();
  co_await WaitSeconds{1.f};
  applyLists(*this);
  co_await WaitSeconds{8.f};
  game().FadeInAndOut();
  co_await WaitSeconds{1.f};
  Record* record = current();
  if (!record) co_return;
  lateEnable();
  lateDisable();
  carried<LetsDoMakeUp>(record->canvswork.Canvs, "canvswork.Canvs").MakeUp();
  PlayerManager& dress = carried<PlayerManager>(game().player, "player");
  const int level = game().levelID;
  if (level >= 0 && static_cast<size_t>(level) < dress.texture_Num.size()) {
    dress.texture_Num[static_cast<size_t>(level)] = 2;
    dress.mom = {};
    dress.DressChange();
  } else {
    // The finish step still runs: the make-up panel is open and the level must go on.
    Log::error(
        fmt::format("ButtonManager: the player's texture_Num has no entry for level index "
                    "{} ({} given); the parlour dress is not applied",
                    level, dress.texture_Num.size()));
  }
  eitheFinshorNot();
}

Routine ButtonManager::otherWalk() {
  for (size_t i = 0;; ++i) {
    Record* record = current();
    if (!record || i >= record->otherModels.size()) co_return;
    {
      const auto& other = record->otherModels[i];
      if (other.chngDesti)
        carried<NavMeshTest>(other.Model, "otherModels.Model").Destination = other.Desti;
    }
    co_await WaitSeconds{0.f};
    record = current();
    if (!record || i >= record->otherModels.size()) co_return;
    const auto& other = record->otherModels[i];
    if (other.sit) {
      game().GuiOn();
      other.Model->transform().copyPose(other.standposition->transform());
      carried<AnimationController>(other.Model, "otherModels.Model").SetBool("sit", false);
    }
    otherModelONAI(static_cast<int>(i));
  }
}

}  // namespace hs
