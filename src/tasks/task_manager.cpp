/*
 * Runs the task zones of a level. When the player enters, OnTriggerEnter() reads the zone's flags
 * and starts a routine for each kind of timed work that is set, so several can run side by side on
 * the same player field. The routines wait, move characters and cameras, switch the lists of the
 * first Items record and set animation parameters. They hand over through EitherLevelUpornot() or
 * onOff(), which open NextPoint and destroy the zone. A routine that finishes after destruction
 * has been requested must not hand over again.
 */
#include "tasks/task_manager.h"

#include <fmt/format.h>

#include <stdexcept>
#include <tuple>

#include "actors/nav_mesh_test.h"
#include "actors/player_manager.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "minigames/letsdo_exercise.h"
#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "story/chat_box.h"
#include "tasks/button_manager.h"

namespace hs {

void TaskManager::ChangeP::Reflect(Reflector<ChangeP>& r) {
  r.field("chanPlayer", &ChangeP::chanPlayer)
      .field("down", &ChangeP::down)
      .field("up", &ChangeP::up)
      .field("boat", &ChangeP::boat)
      .field("setpos", &ChangeP::setpos)
      .field("ptochange", &ChangeP::ptochange)
      .field("posOfPlayer", &ChangeP::posOfPlayer)
      .field("setPosition", &ChangeP::setPosition)
      .field("downp", &ChangeP::downp)
      .field("uppos", &ChangeP::uppos)
      .field("upper", &ChangeP::upper);
}

void TaskManager::EnablesAndDisbablesObjects::Reflect(Reflector<EnablesAndDisbablesObjects>& r) {
  r.field("enabeles", &EnablesAndDisbablesObjects::enabeles)
      .field("disables", &EnablesAndDisbablesObjects::disables)
      .field("lable", &EnablesAndDisbablesObjects::lable)
      .field("ldisabel", &EnablesAndDisbablesObjects::ldisabel);
}

void TaskManager::dialogs::Reflect(Reflector<dialogs>& r) {
  r.field("canvers", &dialogs::canvers)
      .field("dia", &dialogs::dia)
      .field("rotate", &dialogs::rotate)
      .field("otherAnim", &dialogs::otherAnim)
      .field("rotob", &dialogs::rotob)
      .field("play", &dialogs::play);
}

void TaskManager::PlayerChaningposition::otherPlayerss::Reflect(Reflector<otherPlayerss>& r) {
  r.field("othersstandPosition", &otherPlayerss::othersstandPosition)
      .field("Model", &otherPlayerss::Model)
      .field("destination", &otherPlayerss::destination);
}

void TaskManager::PlayerChaningposition::Reflect(Reflector<PlayerChaningposition>& r) {
  r.field("chat", &PlayerChaningposition::chat)
      .field("changePostion", &PlayerChaningposition::changePostion)
      .field("standPosition", &PlayerChaningposition::standPosition)
      .field("otherwalk", &PlayerChaningposition::otherwalk)
      .field("otherPlayer", &PlayerChaningposition::otherPlayer)
      .field("otherItems", &PlayerChaningposition::otherItems);
}

void TaskManager::TaskonAnimations::Reflect(Reflector<TaskonAnimations>& r) {
  r.field("simpletask", &TaskonAnimations::simpletask)
      .field("taskonFader", &TaskonAnimations::taskonFader)
      .field("lookSome", &TaskonAnimations::lookSome)
      .field("Op", &TaskonAnimations::Op)
      .field("ball", &TaskonAnimations::ball)
      .field("ccamAF", &TaskonAnimations::ccamAF)
      .field("standPosition", &TaskonAnimations::standPosition)
      .field("lookAt", &TaskonAnimations::lookAt);
}

void TaskManager::ButtonTask::Reflect(Reflector<ButtonTask>& r) {
  r.field("btnRealted", &ButtonTask::btnRealted).field("onbutton", &ButtonTask::onbutton);
}

void TaskManager::specificTasks::Reflect(Reflector<specificTasks>& r) {
  r.field("enbale", &specificTasks::enbale)
      .field("disbable", &specificTasks::disbable)
      .field("collecting", &specificTasks::collecting)
      .field("inlevelUp", &specificTasks::inlevelUp)
      .field("LevelUp", &specificTasks::LevelUp)
      .field("tanim", &specificTasks::tanim)
      .field("fanim", &specificTasks::fanim)
      .field("lonanim", &specificTasks::lonanim)
      .field("lofanim", &specificTasks::lofanim)
      .field("otherAnim", &specificTasks::otherAnim)
      .field("changeCame", &specificTasks::changeCame)
      .field("otherAnimf", &specificTasks::otherAnimf)
      .field("OP", &specificTasks::OP)
      .field("button", &specificTasks::button)
      .field("chat", &specificTasks::chat)
      .field("otherwalk", &specificTasks::otherwalk)
      .field("otherlook", &specificTasks::otherlook)
      .field("single", &specificTasks::single)
      .field("changeDress", &specificTasks::changeDress)
      .field("exer", &specificTasks::exer)
      .field("dance", &specificTasks::dance);
}

void TaskManager::Reflect(Reflector<TaskManager>& r) {
  r.check(&TaskManager::ValidateContent)
      .field("player", &TaskManager::player)
      .field("NextPoint", &TaskManager::NextPoint)
      .field("noPoint", &TaskManager::noPoint)
      .field("cp", &TaskManager::cp)
      .field("Items", &TaskManager::Items)
      .field("Dialogue", &TaskManager::Dialogue)
      .field("CL", &TaskManager::CL)
      .field("taskonAnim", &TaskManager::taskonAnim)
      .field("ButtonWork", &TaskManager::ButtonWork)
      .field("task", &TaskManager::task)
      .field("camePosition", &TaskManager::camePosition)
      .field("otheranimModel", &TaskManager::otheranimModel)
      .field("TaskAnim", &TaskManager::TaskAnim)
      .field("otherAnim", &TaskManager::otherAnim)
      .field("LayerAnim", &TaskManager::LayerAnim)
      .field("WalkModels", &TaskManager::WalkModels)
      .field("WalkPosition", &TaskManager::WalkPosition)
      .field("picUps", &TaskManager::picUps)
      .field("newposition", &TaskManager::newposition)
      .field("target", &TaskManager::target)
      .field("contrlson", &TaskManager::contrlson)
      .field("animtime", &TaskManager::animtime)
      .field("FailCame", &TaskManager::FailCame)
      .op("Enable", &TaskManager::Enable)
      .op("Disable", &TaskManager::Disable)
      .op("lateEnable", &TaskManager::lateEnable)
      .op("lateDisable", &TaskManager::lateDisable)
      .op("EitherLevelUpornot", &TaskManager::EitherLevelUpornot)
      .op("onOff", &TaskManager::onOff)
      .op("pickupsof", &TaskManager::pickupsof);
}
HS_DEFINE_COMPONENT(TaskManager)

namespace {

// Fails with a message naming what the scene lacks; the routines rely on this and the two
// accessors below instead of testing Instance themselves.
GameManager& game() {
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager in the scene");
  return *GameManager::Instance;
}

ButtonManager& buttons() {
  if (!ButtonManager::Instance) throw std::runtime_error("there is no ButtonManager in the scene");
  return *ButtonManager::Instance;
}

ScoreManager& coins() {
  if (!ScoreManager::Instance) throw std::runtime_error("there is no ScoreManager in the scene");
  return *ScoreManager::Instance;
}

// field is the name of the member the holder came from, so that the error points to the content
// that needs the component.
template <class T>
T& carried(SceneObject& holder, std::string_view field) {
  if (T* found = holder.getComponent<T>()) return *found;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no {}", holder.path(), field, T::Type().name));
}

// The rule of every list operation, shared by play and by --validate.
std::string itemsProblem(const std::vector<TaskManager::EnablesAndDisbablesObjects>& items) {
  return items.empty() ? "TaskManager.Items has no record" : "";
}

void placeAt(SceneObject& moved, const SceneObject& marker) {
  // The whole pose is taken, height included; standPositionRoutine() writes the player's position
  // itself because there her height must stay.
  moved.transform().copyPose(marker.transform());
}

// Stops a walking character where it stands: no agent, no walk or run, no walking component.
void halt(SceneObject& model, std::string_view field) {
  carried<NavAgent>(model, field).setEnabled(false);
  AnimationController& animator = carried<AnimationController>(model, field);
  animator.SetBool("walk", false);
  animator.SetBool("run", false);
  carried<NavMeshTest>(model, field).setEnabled(false);
}

}  // namespace

std::string TaskManager::where() const {
  std::string level = GameManager::Instance
                          ? fmt::format("level {}", GameManager::Instance->levelID)
                          : std::string("no level");
  return fmt::format("{}, zone '{}'", level, object().path());
}

TaskManager::EnablesAndDisbablesObjects* TaskManager::firstItems(const char* operation) {
  // The list operations use the first record and no other. A null result tells them to switch
  // nothing.
  const std::string problem = itemsProblem(Items);
  if (problem.empty()) return &Items.front();
  // One report per zone: Enable and Disable usually run back to back.
  if (!itemsReported_)
    Log::error(fmt::format("{}: {}, so {}() switched nothing", where(), problem, operation));
  itemsReported_ = true;
  return nullptr;
}

void TaskManager::ValidateContent(Diagnostics& d) const {
  const std::string problem = itemsProblem(Items);
  if (problem.empty()) return;
  // A missing record is an error just for the flags that would use it: task.enbale set gives an
  // error at .task.enbale, while a zone with both flags clear passes with no Items.
  for (const auto& [set, flag, operation] : {std::tuple{task.enbale, "enbale", "Enable"},
                                             std::tuple{task.disbable, "disbable", "Disable"}}) {
    if (!set) continue;
    auto at = d.at(fmt::format(".task.{}", flag));
    d.error(fmt::format("is set but {}, so {}() will switch nothing", problem, operation));
  }
}

void TaskManager::Enable() {
  if (!task.enbale) return;
  if (auto* items = firstItems("Enable"))
    for (const auto& o : items->enabeles)
      if (o) o->setActive(true);
}

void TaskManager::Disable() {
  if (!task.disbable) return;
  if (auto* items = firstItems("Disable"))
    for (const auto& o : items->disables)
      if (o) o->setActive(false);
}

// No flag guards the late lists: running this op switches them whatever task.enbale says.
void TaskManager::lateEnable() {
  if (auto* items = firstItems("lateEnable"))
    for (const auto& o : items->lable)
      if (o) o->setActive(true);
}

void TaskManager::lateDisable() {
  if (auto* items = firstItems("lateDisable"))
    for (const auto& o : items->ldisabel)
      if (o) o->setActive(false);
}

void TaskManager::pickupsof() {
  for (const auto& o : picUps)
    if (o) Engine::current().destroy(*o);
}

void TaskManager::setBool(SceneObject& model, const std::string& parameter, bool value,
                          const char* field) {
  carried<AnimationController>(model, field).SetBool(parameter, value);
}

// With both lonanim and lofanim set the layer ends up off, because the last call wins. TaskAnim is
// just lowered here; raising it is the routines' own first step under task.tanim.
void TaskManager::mainStepAnimations() {
  if (task.fanim) setBool(*player, TaskAnim, false, "player");
  if (task.lonanim) setBool(*player, LayerAnim, true, "player");
  if (task.lofanim) setBool(*player, LayerAnim, false, "player");
}

void TaskManager::openConversation() {
  carried<ChatBox>(game().object(), "GameManager").LevelStatements();
}

void TaskManager::mainCameraAtCamePosition() {
  SceneObject& camera = *game().MainCamera;
  // The orbit camera goes off first, or it could move the camera away from the pose given next. It
  // stays off afterwards; collect() does its own switching because it turns the orbit camera back
  // on.
  carried<OrbitCamera>(camera, "MainCamera").setEnabled(false);
  placeAt(camera, *camePosition);
}

void TaskManager::OnTriggerEnter(Collider& other) {
  SceneObject& entering = other.object();
  if (!entering.compareTag("Player") || !held_.admit(other)) return;
  // The routines read this member after their waits, so it is set before any of them starts.
  player = &entering;
  GameManager& gm = game();
  // The car is a "Player" too but keeps its own controls and heading.
  if (gm.player && entering.name() == gm.player->name()) {
    entering.transform().setRotation(transform().rotation());
    gm.CharacterControlsOff();
  }
  pickupsof();
  if (task.otherAnimf)
    for (const auto& model : WalkModels) setBool(*model, otherAnim, false, "WalkModels");
  if (cp.chanPlayer || cp.down) startRoutine(changePlayer());
  if (Dialogue.canvers) startRoutine(conversation());
  if (taskonAnim.simpletask) startRoutine(animationTask());
  if (taskonAnim.taskonFader) startRoutine(fadedTask());
  if (ButtonWork.btnRealted) startRoutine(buttonRoutine());
  if (task.LevelUp) startRoutine(levelSuccess());
  if (CL.changePostion) startRoutine(standPositionRoutine());
  if (task.changeCame) {
    mainCameraAtCamePosition();
    // From here on the one who entered no longer passes the tag test at the top, so zones of this
    // kind ignore it until the tag is put back.
    if (task.OP) entering.setTag("OtherPlayers");
  }
  if (task.otherlook) {
    const glm::quat look = taskonAnim.lookAt->transform().rotation();
    for (const auto& model : WalkModels) model->transform().setRotation(look);
  }
  if (task.collecting) startRoutine(collect());
  if (task.single) startRoutine(carRoutine());
  if (task.changeDress) startRoutine(dressChange());
  // The exercise takes over from here: it gets NextPoint as nxtp before the zone is destroyed,
  // since this branch does not open NextPoint itself.
  if (task.exer) {
    target->setActive(true);
    LetsdoExercise& exercise = carried<LetsdoExercise>(*target, "target");
    exercise.setPlyEPos();
    exercise.nxtp = NextPoint;
    Engine::current().destroy(object());
  }
  // Follows the same pattern without passing NextPoint on; dan is set before letsDance() so that
  // the call finds it set.
  if (task.dance) {
    target->setActive(true);
    LetsdoExercise& exercise = carried<LetsdoExercise>(*target, "target");
    exercise.dan = true;
    exercise.letsDance();
    Engine::current().destroy(object());
  }
}

void TaskManager::OnTriggerStay(Collider& other) {
  if (held_.release(other)) OnTriggerEnter(other);
}

void TaskManager::OnTriggerExit(Collider& other) {
  held_.exited(other);
}

void TaskManager::EitherLevelUpornot() {
  // Routines that finish in the frame the zone was handed over in must not hand over again.
  if (object().destroyRequested()) return;
  // One follow-up at most is chosen, in this order of priority: with contrlson and chat both set,
  // the controls come back and no conversation opens here. Whichever it is, onOff() then hands
  // over.
  if (task.inlevelUp)
    game().LevelComplete();
  else if (contrlson)
    game().CharacterControlsOn();
  else if (task.button)
    buttons().OnButton();
  else if (task.chat)
    openConversation();
  else if (task.otherwalk) {
    carried<NavAgent>(*otheranimModel, "otheranimModel").setEnabled(true);
    carried<NavMeshTest>(*otheranimModel, "otheranimModel").setEnabled(true);
  }
  onOff();
}

void TaskManager::onOff() {
  // NextPoint has to be filled in unless noPoint is set, in which case the zone goes without
  // opening another.
  if (!noPoint) NextPoint->setActive(true);
  Engine::current().destroy(object());
}

// With tanim and an animtime of 3, the animation starts at once, the lists switch at 3 s and the
// chat opens at 4 s. With dia and enbale as well, lists and chat are run again at 5 s, followed by
// the handover.
Routine TaskManager::conversation() {
  if (task.tanim) {
    setBool(*player, TaskAnim, true, "player");
    co_await WaitSeconds{static_cast<float>(animtime)};
    Enable();
    Disable();
    if (task.fanim) setBool(*player, TaskAnim, false, "player");
    co_await WaitSeconds{1.f};
    openConversation();
  }
  // Without dia the routine ends here and does not hand the zone over.
  if (!Dialogue.dia) co_return;
  if (task.enbale) {
    co_await WaitSeconds{1.f};
    Enable();
    Disable();
    openConversation();
  } else {
    openConversation();
    if (task.otherAnim) setBool(*otheranimModel, otherAnim, true, "otheranimModel");
  }
  EitherLevelUpornot();
}

// The handover comes one second after the lists switch, so 2 s after entry with tanim and 1 s
// without.
Routine TaskManager::animationTask() {
  if (task.tanim) {
    setBool(*player, TaskAnim, true, "player");
    co_await WaitSeconds{1.f};
  }
  Enable();
  Disable();
  mainStepAnimations();
  if (taskonAnim.ccamAF) mainCameraAtCamePosition();
  co_await WaitSeconds{1.f};
  EitherLevelUpornot();
}

Routine TaskManager::fadedTask() {
  if (task.tanim) {
    setBool(*player, TaskAnim, true, "player");
    co_await WaitSeconds{1.f};
  }
  // The moves below wait a second, so that camera and characters do not jump the moment the fade
  // is asked for.
  game().InFadeON();
  co_await WaitSeconds{1.f};
  if (taskonAnim.ccamAF) mainCameraAtCamePosition();
  if (taskonAnim.Op) {
    if (WalkPosition.size() < WalkModels.size())
      Log::error(
          fmt::format("{}: TaskManager.WalkPosition has {} entries for {} WalkModels; the "
                      "rest are stopped where they stand",
                      where(), WalkPosition.size(), WalkModels.size()));
    // With three models and two positions, models 0 and 1 are moved and halted, and model 2 is
    // halted where it is.
    for (size_t i = 0; i < WalkModels.size(); ++i) {
      if (i < WalkPosition.size()) placeAt(*WalkModels[i], *WalkPosition[i]);
      halt(*WalkModels[i], "WalkModels");
    }
  }
  if (taskonAnim.lookSome) {
    player->transform().setRotation(taskonAnim.lookAt->transform().rotation());
    player->transform().setPosition(taskonAnim.lookAt->transform().position());
  }
  Enable();
  Disable();
  mainStepAnimations();
  co_await WaitSeconds{1.f};
  EitherLevelUpornot();
}

Routine TaskManager::buttonRoutine() {
  // With tanim the zone hands over in any case and onbutton merely adds the button. Without tanim,
  // onbutton is required, since otherwise the routine ends and leaves the zone in place; the coins
  // are hidden in this second form alone.
  if (task.tanim) {
    setBool(*player, TaskAnim, true, "player");
    co_await WaitSeconds{1.f};
    Enable();
    Disable();
    if (task.fanim) setBool(*player, TaskAnim, false, "player");
    if (ButtonWork.onbutton) buttons().OnButton();
    EitherLevelUpornot();
    co_return;
  }
  if (!ButtonWork.onbutton) co_return;
  coins().HideCoins();
  buttons().OnButton();
  EitherLevelUpornot();
}

Routine TaskManager::levelSuccess() {
  co_await WaitSeconds{2.f};
  // Another routine may have handed the zone over during the two seconds. This one completes the
  // level itself and so calls onOff() directly, which has no such check of its own.
  if (object().destroyRequested()) co_return;
  game().LevelComplete();
  onOff();
}

// Without tanim the characters are moved 1 s after entry and the handover comes at 1.5 s, or at
// 2.5 s when CL.otherwalk sends the others off; tanim adds 1 s to each.
Routine TaskManager::standPositionRoutine() {
  if (task.tanim) {
    setBool(*player, TaskAnim, true, "player");
    co_await WaitSeconds{1.f};
  }
  game().InFadeON();
  co_await WaitSeconds{1.f};
  game().GuiOn();
  Enable();
  Disable();
  mainStepAnimations();
  SceneObject& character = *player;
  const SceneObject& stand = *CL.standPosition;
  // She is inactive while being moved, so her components are not running when the position
  // changes. Her height is kept: a stand at (3, 2, 5) and a player at height 0 give (3, 0, 5).
  character.setActive(false);
  const glm::vec3 at = stand.transform().position();
  character.transform().setPosition({at.x, character.transform().position().y, at.z});
  character.transform().setRotation(stand.transform().rotation());
  character.setActive(true);
  if (CL.otherPlayer)
    for (auto& other : CL.otherItems) {
      SceneObject& model = *other.Model;
      placeAt(model, *other.othersstandPosition);
      // The destination is stored although the model is halted right after; it matters once
      // CL.otherwalk turns the walking component on again below.
      carried<NavMeshTest>(model, "CL.otherItems.Model").Destination = other.destination;
      halt(model, "CL.otherItems.Model");
    }
  co_await WaitSeconds{0.5f};
  // chat takes precedence: with both flags set the others stay halted.
  if (CL.chat) {
    openConversation();
  } else if (CL.otherwalk) {
    co_await WaitSeconds{1.f};
    for (auto& other : CL.otherItems) {
      SceneObject& model = *other.Model;
      carried<NavAgent>(model, "CL.otherItems.Model").setEnabled(true);
      setBool(model, "walk", true, "CL.otherItems.Model");
      carried<NavMeshTest>(model, "CL.otherItems.Model").setEnabled(true);
    }
  }
  EitherLevelUpornot();
}

Routine TaskManager::changePlayer() {
  GameManager& gm = game();
  gm.InFadeON();
  co_await WaitSeconds{1.f};
  // down is tested first, so chanPlayer is ignored when both are set. It moves the two characters
  // and leaves tags, cameras and controls alone.
  if (cp.down) {
    placeAt(*player, *cp.posOfPlayer);
    placeAt(*cp.ptochange, *cp.downp);
  } else if (cp.chanPlayer) {
    SceneObject& next = *cp.ptochange;
    next.setActive(true);
    // For a boat the one who entered keeps the Player tag and CarControls() takes over. Otherwise
    // the tag passes from one to the other, so that triggers answer to the new character, and the
    // view returns from the car camera to the main one.
    if (cp.boat) {
      next.setTag("Player");
      gm.CarControls();
    } else {
      player->setTag("Untagged");
      next.setTag("Player");
      gm.CarControlCanvas->object().setActive(false);
      gm.CarCamera->setActive(false);
      gm.MainCamera->setActive(true);
      // Only one of the two applies here, unlike the other routines' main step.
      if (task.lofanim)
        setBool(next, LayerAnim, false, "cp.ptochange");
      else if (task.lonanim)
        setBool(next, LayerAnim, true, "cp.ptochange");
    }
    if (cp.setpos) {
      placeAt(*player, *cp.setPosition);
      // A kinematic body is not moved by physics forces, so the car left behind does not roll on.
      if (!cp.boat) carried<RigidBody>(*gm.Car, "Car").isKinematic = true;
    }
    placeAt(next, *cp.posOfPlayer);
    if (!cp.boat) carried<PlayerManager>(next, "cp.ptochange").cameraSetting();
    if (cp.up) placeAt(*cp.upper, *cp.uppos);
  }
  Enable();
  Disable();
  co_await WaitSeconds{0.5f};
  EitherLevelUpornot();
}

// She disappears and target appears at 1 s, the second fade is asked for at 3.8 s, she and the
// orbit camera return at 4.8 s, and the zone hands over at 4.9 s.
Routine TaskManager::collect() {
  GameManager& gm = game();
  gm.InFadeON();
  co_await WaitSeconds{1.f};
  player->setActive(false);
  SceneObject& camera = *gm.MainCamera;
  OrbitCamera& orbit = carried<OrbitCamera>(camera, "MainCamera");
  orbit.setEnabled(false);
  placeAt(camera, *camePosition);
  // With the box off, switching her on again inside the zone cannot enter it a second time through
  // this collider.
  if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
  target->setActive(true);
  co_await WaitSeconds{2.8f};
  game().InFadeON();
  co_await WaitSeconds{1.f};
  player->setActive(true);
  orbit.setEnabled(true);
  // Raised whether or not task.lonanim is set, unlike in mainStepAnimations().
  setBool(*player, LayerAnim, true, "player");
  Enable();
  Disable();
  co_await WaitSeconds{0.1f};
  EitherLevelUpornot();
}

Routine TaskManager::carRoutine() {
  GameManager& gm = game();
  gm.MapOff();
  gm.InFadeON();
  co_await WaitSeconds{1.f};
  SceneObject& car = *player;
  SceneObject& carCamera = *gm.CarCamera;
  gm.CarControlCanvas->setEnabled(false);
  // While the car is parked, triggers that look for the Player tag ignore it, physics does not
  // push it, and its camera stops following so that the placed view holds. Tag, body, canvas and
  // follow camera are all restored after two seconds.
  car.setTag("Untagged");
  RigidBody& body = carried<RigidBody>(car, "player");
  body.isKinematic = true;
  CarCamera& follow = carried<CarCamera>(carCamera, "CarCamera");
  follow.setEnabled(false);
  placeAt(carCamera, *camePosition);
  placeAt(car, *newposition);
  setBool(*target, "open", true, "target");
  co_await WaitSeconds{2.f};
  game().MapOn();
  game().GuiOn();
  follow.setEnabled(true);
  gm.CarControlCanvas->setEnabled(true);
  car.setTag("Player");
  body.isKinematic = false;
  EitherLevelUpornot();
}

// target goes on and she goes off a second after the fade is asked for, and the handover follows
// without a further wait. Nothing here switches her on again.
Routine TaskManager::dressChange() {
  game().InFadeON();
  co_await WaitSeconds{1.f};
  target->setActive(true);
  player->setActive(false);
  EitherLevelUpornot();
}

}  // namespace hs
