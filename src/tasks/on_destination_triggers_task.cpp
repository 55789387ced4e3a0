/*
 * Sorts the characters that enter a destination volume by their tag. Whoever is tagged Player
 * loses her controls and gets a panel or a dress change; whoever is tagged OtherPlayers is halted,
 * then posed, sent on or redressed. The enter callback does the immediate part and starts routines
 * for what follows a wait. held_ can postpone a player's entry, which the stay callback then
 * completes. Opening a panel passes nextCheckpoint to the selection and destroys the zone, so that
 * step comes last.
 */
#include "tasks/on_destination_triggers_task.h"

#include <fmt/format.h>

#include <stdexcept>
#include <tuple>

#include "actors/nav_mesh_test.h"
#include "actors/player_manager.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "game/user_selection.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "story/chat_box.h"

namespace hs {

void OnDestinationTriggersTask::Reflect(Reflector<OnDestinationTriggersTask>& r) {
  using Z = OnDestinationTriggersTask;
  r.check(&Z::ValidateContent)
      .field("enable", &Z::enable)
      .field("disable", &Z::disable)
      .field("tray", &Z::tray)
      .field("sit", &Z::sit)
      .field("chat", &Z::chat)
      .field("changeDestin", &Z::changeDestin)
      .field("lift", &Z::lift)
      .field("PT", &Z::PT)
      .field("button", &Z::button)
      .field("walkAgain", &Z::walkAgain)
      .field("animplay", &Z::animplay)
      .field("OAAI", &Z::OAAI)
      .field("sitPosition", &Z::sitPosition)
      .field("newDestination", &Z::newDestination)
      .field("EnableObject", &Z::EnableObject)
      .field("DisableObject", &Z::DisableObject)
      .field("anim", &Z::anim)
      .field("player", &Z::player)
      .field("dressShow", &Z::dressShow)
      .field("dressChange", &Z::dressChange)
      .field("reportShow", &Z::reportShow)
      .field("picup", &Z::picup)
      .field("nextCheckpoint", &Z::nextCheckpoint)
      .op("enableDisbale", &Z::enableDisbale);
}
HS_DEFINE_COMPONENT(OnDestinationTriggersTask)

namespace {

GameManager& game() {
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager in the scene");
  return *GameManager::Instance;
}

// For components a step cannot do without. Where one is optional, the code calls getComponent
// directly and tests the result.
template <class T>
T& carried(SceneObject& holder, std::string_view role) {
  if (T* found = holder.getComponent<T>()) return *found;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no {}", holder.path(), role, T::Type().name));
}

// A character can be destroyed while a routine sleeps, so routines ask again through here after a
// wait instead of keeping a reference across it.
SceneObject& arrived(const Handle<SceneObject>& character) {
  if (!character) throw std::runtime_error("the character that arrived is gone");
  return *character;
}

void setBool(SceneObject& character, const std::string& parameter, bool value) {
  carried<AnimationController>(character, "arriving character").SetBool(parameter, value);
}

// Stands a self-walking character where it is: no agent, no walking component, no walk.
void stopWalking(SceneObject& character) {
  carried<NavMeshTest>(character, "arriving character").setEnabled(false);
  carried<NavAgent>(character, "arriving character").setEnabled(false);
}

// An empty entry costs a warning and no more. With three entries and the middle one empty, entries
// 0 and 2 are switched and the log names index 1.
void switchList(const std::vector<Handle<SceneObject>>& list, bool on, std::string_view field,
                std::string_view where) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i])
      list[i]->setActive(on);
    else
      Log::warning(
          fmt::format("{}: {}[{}] is empty; the other entries are switched", where, field, i));
  }
}

}  // namespace

std::string OnDestinationTriggersTask::where() const {
  const std::string level = GameManager::Instance
                                ? fmt::format("level {}", GameManager::Instance->levelID)
                                : std::string("no level");
  return fmt::format("OnDestinationTriggersTask on '{}' ({})", object().path(), level);
}

void OnDestinationTriggersTask::ValidateContent(Diagnostics& d) const {
  // Each row pairs a flag with the field it needs: with sit set and sitPosition empty, the error
  // lands on .sitPosition; with sit clear, the empty field is accepted.
  for (const auto& [set, needed, flag, field] :
       {std::tuple{sit, bool(sitPosition), "sit", "sitPosition"},
        std::tuple{changeDestin, bool(newDestination), "changeDestin", "newDestination"},
        std::tuple{animplay, !anim.empty(), "animplay", "anim"}}) {
    if (!set || needed) continue;
    auto at = d.at(fmt::format(".{}", field));
    d.error(fmt::format("is empty but '{}' is set", flag));
  }
  if ((dressShow || reportShow) && !nextCheckpoint) {
    auto at = d.at(".nextCheckpoint");
    d.error("is empty: the panel this zone opens would close onto nothing");
  }
}

// An object named in both lists ends up inactive when both flags are set, because the switching
// off comes second.
void OnDestinationTriggersTask::enableDisbale() {
  if (enable) switchList(EnableObject, true, "EnableObject", where());
  if (disable) switchList(DisableObject, false, "DisableObject", where());
}

void OnDestinationTriggersTask::OnTriggerEnter(Collider& other) {
  // openSelection() may already have asked for this zone's destruction, and an entry after that
  // must not start anything new.
  if (object().destroyRequested()) return;
  SceneObject& arriving = other.object();
  if (arriving.compareTag("Player")) {
    // When admit() refuses, OnTriggerStay() starts the same arrival once release() agrees.
    // Characters tagged OtherPlayers do not pass through held_.
    if (held_.admit(other)) playerArrives(arriving);
  }
  if (arriving.compareTag("OtherPlayers")) otherArrives(arriving);
}

void OnDestinationTriggersTask::OnTriggerStay(Collider& other) {
  if (held_.release(other) && !object().destroyRequested()) playerArrives(other.object());
}

void OnDestinationTriggersTask::OnTriggerExit(Collider& other) {
  held_.exited(other);
}

void OnDestinationTriggersTask::playerArrives(SceneObject& arriving) {
  // A zone with nothing for the player (one a family member walks to) must not take her
  // joystick away: she could never walk on.
  if (!dressShow && !dressChange && !reportShow) return;
  player = &arriving;
  GameManager& gm = game();
  gm.CharacterControlsOff();
  // dressShow wins over dressChange when both are set, while reportShow is tested on its own and
  // can join either.
  if (dressShow) {
    enableDisbale();
    gm.MapOff();
    if (ScoreManager::Instance) ScoreManager::Instance->HideCoins();
    startRoutine(OnDressShow(player));
  } else if (dressChange) {
    enableDisbale();
    gm.MapOff();
    startRoutine(OnDressChange(player));
  }
  if (reportShow) {
    enableDisbale();
    startRoutine(OnReportShow());
  }
}

void OnDestinationTriggersTask::otherArrives(SceneObject& arriving) {
  player = &arriving;
  const Handle<SceneObject> character(&arriving);
  arriving.transform().setRotation(transform().rotation());
  stopWalking(arriving);
  setBool(arriving, "walk", false);
  // The walking component is off at this point, so the destination is merely stored. It is used
  // after waittowalk(), which walkAgain starts directly and OAAI starts by way of playAnim().
  if (changeDestin)
    carried<NavMeshTest>(arriving, "arriving character").Destination = newDestination;
  // The controller goes off before the seat's pose is written, so it is not active on a character
  // being placed there.
  if (sit) {
    if (auto* controller = arriving.getComponent<CharacterController>())
      controller->setEnabled(false);
    arriving.transform().setRotation(sitPosition->transform().rotation());
    arriving.transform().setPosition(sitPosition->transform().position());
    setBool(arriving, "sit", true);
  } else if (chat) {
    carried<ChatBox>(game().object(), "GameManager").LevelStatements();
  }
  if (animplay) startRoutine(playAnim(character));
  // This step switches the lists when neither tray nor animplay is set. With animplay they wait
  // for playAnim(), a second later; with tray alone this step leaves them as they are.
  if (tray) {
    setBool(arriving, "tray", true);
  } else if (!animplay) {
    enableDisbale();
    setBool(arriving, "tray", false);
  }
  // walkAgain alone gets the character moving one second after arrival; animplay with OAAI takes
  // two, one for the animation and one in waittowalk().
  if (walkAgain) startRoutine(waittowalk(character));
  if (dressChange) {
    enableDisbale();
    startRoutine(DressChange(character));
  }
}

// Activates from the outside in, since an object under an inactive parent does not show.
// nextCheckpoint is handed over before the zone goes, because the selection has to lead on from
// there.
void OnDestinationTriggersTask::openSelection(Image& subPanel, bool report) {
  GameManager& gm = game();
  SceneObject& panel = gm.userSelection->object();
  // The dress page has no opening call of its own to bring up the canvas the panel is on.
  if (SceneObject* parent = panel.parent())
    if (Canvas* canvas = parent->getComponentInParent<Canvas>(true))
      canvas->object().setActive(true);
  panel.setActive(true);
  subPanel.object().setActive(true);
  UserSelection& selection = carried<UserSelection>(panel, "GameManager.userSelection");
  // The report pages open at the page the level has reached.
  if (report) selection.ReportShow();
  selection.nextCheckpoint = nextCheckpoint;
  Engine::current().destroy(object());
}

Routine OnDestinationTriggersTask::OnDressShow(Handle<SceneObject> character) {
  arrived(character).transform().setRotation(transform().rotation());
  co_await WaitSeconds{0.5f};
  openSelection(*game().dressPanel, false);
}

Routine OnDestinationTriggersTask::OnReportShow() {
  co_await WaitSeconds{0.5f};
  openSelection(*game().reportPanel, true);
}

Routine OnDestinationTriggersTask::OnDressChange(Handle<SceneObject> character) {
  if (picup) picup->setActive(true);
  co_await WaitSeconds{2.f};
  carried<PlayerManager>(arrived(character), "player").DressChange();
  if (picup) picup->setActive(false);
  GameManager& gm = game();
  // enable doubles as the choice of ending: without it no list entry was switched on for her to
  // walk to, so the level completes here and the controls are not handed back.
  if (!enable) {
    gm.LevelComplete();
    co_return;
  }
  // The level goes on from here: she walks on to what the lists switched on.
  gm.CharacterControlsOn();
  gm.MapOn();
}

// Unlike OnDressChange() this leaves the level's state alone. The character is halted at once,
// picup appears after one second and the dress changes after three.
Routine OnDestinationTriggersTask::DressChange(Handle<SceneObject> character) {
  if (const Transform* parent = transform().parent())
    if (auto* animator = parent->object().getComponent<AnimationController>())
      animator->setEnabled(false);
  SceneObject& changing = arrived(character);
  changing.transform().setRotation(transform().rotation());
  stopWalking(changing);
  co_await WaitSeconds{1.f};
  if (picup) picup->setActive(true);
  co_await WaitSeconds{2.f};
  carried<PlayerManager>(arrived(character), "arriving character").DressChange();
  if (picup) picup->setActive(false);
}

Routine OnDestinationTriggersTask::playAnim(Handle<SceneObject> character) {
  setBool(arrived(character), anim, true);
  co_await WaitSeconds{1.f};
  enableDisbale();
  setBool(arrived(character), anim, false);
  if (OAAI) startRoutine(waittowalk(character));
}

// Undoes stopWalking() in reverse: the agent first, then the walking component, so that component
// is not enabled without its agent.
Routine OnDestinationTriggersTask::waittowalk(Handle<SceneObject> character) {
  co_await WaitSeconds{1.f};
  SceneObject& walker = arrived(character);
  carried<NavAgent>(walker, "arriving character").setEnabled(true);
  carried<NavMeshTest>(walker, "arriving character").setEnabled(true);
  setBool(walker, "walk", true);
}

}  // namespace hs
