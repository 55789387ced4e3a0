/*
 * Hands control between the walking character and a car in two stages. The player's entry either
 * acts at once or shows a button whose press calls ActionFun, which latches acted_, hides the
 * zone's children and starts the routine for the flag that is set. The routines wait out short
 * delays while they change cameras, controls and minimap through the shared GameManager. Each
 * finishes by destroying the zone, so anything that reads its fields has to come before that call.
 */
#include "actors/car_enable_disable.h"

#include <fmt/format.h>

#include "actors/ai_bot_patrol.h"
#include "actors/level_entry.h"
#include "actors/player_animation_c.h"
#include "actors/player_manager.h"
#include "actors/player_move.h"
#include "game/game_manager.h"
#include "game/level_manager.h"
#include "game/level_scripting/switch_objects.h"
#include "game/score_manager.h"
#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/walk_input.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/car_controller.h"

namespace hs {

void CarEnableDisable::Reflect(Reflector<CarEnableDisable>& r) {
  r.field("NextCheckPoint", &CarEnableDisable::NextCheckPoint)
      .field("playerPosition", &CarEnableDisable::playerPosition)
      .field("car", &CarEnableDisable::car)
      .field("ActionButton", &CarEnableDisable::ActionButton)
      .field("carOn", &CarEnableDisable::carOn)
      .field("carOff", &CarEnableDisable::carOff)
      .field("traypick", &CarEnableDisable::traypick)
      .field("holdStretcher", &CarEnableDisable::holdStretcher)
      .field("autoCarOn", &CarEnableDisable::autoCarOn)
      .field("autoCarOff", &CarEnableDisable::autoCarOff)
      .field("wheel", &CarEnableDisable::wheel)
      .field("passenger", &CarEnableDisable::passenger)
      .field("passengerObject", &CarEnableDisable::passengerObject)
      .field("passengerPosition", &CarEnableDisable::passengerPosition)
      .field("passengerDestination", &CarEnableDisable::passengerDestination)
      .field("OnItems", &CarEnableDisable::OnItems)
      .field("OffItems", &CarEnableDisable::OffItems)
      .field("nextCheckpoint", &CarEnableDisable::nextCheckpoint)
      .op("ActionFun", &CarEnableDisable::ActionFun)
      .op("Enable", &CarEnableDisable::Enable)
      .op("Disable", &CarEnableDisable::Disable);
}
HS_DEFINE_COMPONENT(CarEnableDisable)

namespace {

// Tries the character itself first, then the model its PlayerAnimationC names. Null means neither
// has an animator, and the caller has to allow for that.
AnimationController* animatorOf(SceneObject& character) {
  if (auto* a = character.getComponent<AnimationController>()) return a;
  if (auto* anim = character.getComponent<PlayerAnimationC>(); anim && anim->mainModel)
    return anim->mainModel->getComponent<AnimationController>();
  return nullptr;
}

// Climbs from the zone through its parents to the nearest RigidBody, so a zone mounted on a car
// finds that car's body.
RigidBody* bodyCarrying(SceneObject& zone) {
  for (SceneObject* o = &zone; o; o = o->parent())
    if (auto* body = o->getComponent<RigidBody>()) return body;
  return nullptr;
}

// For parts a hand-over cannot do without: it throws with the holder's path, its role and the
// missing type, so callers can use the reference without a null test.
template <typename T>
T& required(SceneObject& holder, std::string_view what) {
  T* c = holder.getComponent<T>();
  if (!c)
    throw std::runtime_error(
        fmt::format("'{}' ({}) carries no {}", holder.path(), what, T::Type().name));
  return *c;
}

}  // namespace

void CarEnableDisable::OnTriggerEnter(Collider& other) {
  // The zone outlives the press by the length of its routine, so acted_ keeps a player who enters
  // again meanwhile from bringing the button back.
  if (acted_ || !other.object().compareTag("Player")) return;
  if (!ActionButton) {
    ActionFun();
    return;
  }
  ActionButton->object().setActive(true);
  listenToButton();
}

void CarEnableDisable::OnTriggerExit(Collider&) {
  if (ActionButton && !acted_) ActionButton->object().setActive(false);
}

// One listener for the zone's whole life, however often the player walks in and out before
// pressing: a press runs the hand-over once.
void CarEnableDisable::listenToButton() {
  if (listening_) return;
  listening_ = true;
  // The callback captures a handle instead of a bare this and tests it first, so it calls nothing
  // once the handle is empty.
  Handle<CarEnableDisable> self(this);
  listener_ = ActionButton->addListener([self] {
    if (self) self->ActionFun();
  });
}

void CarEnableDisable::forgetButton() {
  // Reached from both ActionFun and OnDestroyed: clearing listening_ makes the second call do
  // nothing, so the listener is removed once.
  if (!listening_ || !ActionButton) return;
  ActionButton->removeListener(listener_);
  listening_ = false;
}

// Covers a zone that is destroyed before its button was pressed, whose listener would otherwise
// stay on the button.
void CarEnableDisable::OnDestroyed() {
  forgetButton();
}

void CarEnableDisable::Enable() {
  switchObjects(*this, "OnItems", OnItems, true);
}

void CarEnableDisable::Disable() {
  switchObjects(*this, "OffItems", OffItems, false);
}

void CarEnableDisable::ActionFun() {
  if (acted_) return;
  // Set before any other work, so a second press or entry during the routine's waits finds the
  // hand-over already taken.
  acted_ = true;
  GameManager& game = *GameManager::Instance;
  // Only the children are hidden here; the zone object itself remains until its routine destroys
  // it.
  for (Transform* child : transform().children()) child->object().setActive(false);
  if (ActionButton) {
    ActionButton->object().setActive(false);
    forgetButton();
    game.CharacterControlsOff();
  }
  // The four flags are tested one after another, not as alternatives, so each one that is set
  // starts its own routine.
  if (carOn) {
    game.InFadeON();
    startRoutine(gettingIn());
  }
  if (carOff) {
    // The raised drag slows the car at once, ahead of the waits in gettingOut; gettingIn sets it
    // back to 0.05 for driving.
    required<RigidBody>(*game.Car, "GameManager Car").drag = 5.f;
    Enable();
    Disable();
    startRoutine(gettingOut());
  }
  if (autoCarOn) {
    game.InFadeON();
    startRoutine(autoRideStart());
  }
  if (autoCarOff) {
    // The next checkpoint opens immediately here, whereas autoRideStart and gettingOut open theirs
    // only after their waits.
    NextCheckPoint->setActive(true);
    startRoutine(autoRideEnd());
  }
}

// What changes hands is the enabled state of the controller and of the control canvas, which are
// kept equal; userControlled is set to true in both directions.
void CarEnableDisable::setCarDriven(GameManager& game, bool driven) {
  CarController& controller = required<CarController>(*game.Car, "GameManager Car");
  controller.userControlled = true;
  controller.setEnabled(driven);
  game.CarControlCanvas->setEnabled(driven);
}

Routine CarEnableDisable::gettingIn() {
  GameManager& game = *GameManager::Instance;
  // The level is marked as being in the car before the first wait, so code that reads the flag
  // during the fade already sees the change.
  game.levelManager->car = true;
  co_await WaitSeconds{1.f};
  // Behind the fade: the car is made drivable and the cameras change over.
  // A zone placed beside the car rather than on it gets the game's car.
  RigidBody* body = bodyCarrying(object());
  if (!body) body = &required<RigidBody>(*game.Car, "GameManager Car");
  // A kinematic body does not respond to forces, and getting out leaves the car kinematic with a
  // drag of 5, so both are reset before it is driven again.
  body->isKinematic = false;
  body->drag = 0.05f;
  // A zone that names no car leaves the car camera on the target it already has.
  if (car) required<CarCamera>(*game.CarCamera, "GameManager CarCamera").car = car;
  game.CarCamera->setActive(true);
  game.player->setActive(false);
  required<Minimap>(*game.Map, "GameManager Map").target = game.Car;
  game.MainCamera->setActive(false);
  game.CharacterControlsOff();
  setCarDriven(game, true);
  game.GuiOn();
  // Both the pointer from levelEntry and the handle it points to can be empty, and either case
  // means there is no checkpoint to open. With one, the zone lasts another second, opening it
  // halfway; without one, half a second.
  if (const auto* next =
          levelEntry(*this, "nextCheckpoint", nextCheckpoint, game.levelID, reportedShort_);
      next && *next) {
    co_await WaitSeconds{0.5f};
    (*next)->setActive(true);
    co_await WaitSeconds{0.5f};
  } else {
    co_await WaitSeconds{0.5f};
  }
  Engine::current().destroy(object());
}

Routine CarEnableDisable::gettingOut() {
  GameManager& game = *GameManager::Instance;
  game.levelManager->car = false;
  setCarDriven(game, false);
  // The two waits add up to one second: the car has 0.2 s to slow under the raised drag before it
  // is fixed in place, and the character appears 0.8 s later.
  co_await WaitSeconds{0.2f};
  required<RigidBody>(*game.Car, "GameManager Car").isKinematic = true;
  co_await WaitSeconds{0.8f};
  SceneObject& character = driver(game);
  required<PlayerManager>(character, "GameManager player").cameraSetting();
  character.setActive(true);
  if (AnimationController* animator = animatorOf(character)) {
    // traypick wins when both flags are set. Without an animator the character still gets out,
    // just with no carrying pose.
    if (traypick)
      animator->SetBool("TrayPick", true);
    else if (holdStretcher)
      animator->SetBool("holdstretcher", true);
  }
  if (passenger) letPassengerOut();
  placeCharacter(character);
  // Animation, input and movement are enabled only once the character stands at playerPosition, so
  // walking starts from there.
  required<PlayerAnimationC>(character, "GameManager player").setEnabled(true);
  required<WalkInput>(character, "GameManager player").setEnabled(true);
  required<PlayerMove>(character, "GameManager player").setEnabled(true);
  // As in gettingIn, the new camera comes on before the old one goes off, so one of the two is
  // active throughout the change.
  game.MainCamera->setActive(true);
  game.CarCamera->setActive(false);
  game.CharacterControlsOn();
  ScoreManager::Instance->ShowCoins();
  NextCheckPoint->setActive(true);
  Engine::current().destroy(object());
}

// A level that starts in the car has placed no character yet: the one the level is played
// with gets out.
SceneObject& CarEnableDisable::driver(GameManager& game) {
  // The choice is stored in game.player as well as returned, so later reads, such as the minimap
  // target in autoRideEnd, get the same character.
  if (!game.player) game.player = game.levelManager->dad ? game.dad : game.mom;
  return *game.player;
}

void CarEnableDisable::placeCharacter(SceneObject& character) {
  character.transform().setPosition(playerPosition->transform().position());
  character.transform().setRotation(playerPosition->transform().rotation());
}

void CarEnableDisable::letPassengerOut() {
  SceneObject& rider = *passengerObject;
  rider.transform().setPosition(passengerPosition->transform().position());
  rider.transform().setRotation(passengerPosition->transform().rotation());
  rider.setActive(true);
  AI_Bot_Patrol* patrol = rider.getComponent<AI_Bot_Patrol>();
  // The patrol may sit on the rider or on an object below it; the rider's own is preferred.
  if (!patrol) patrol = rider.getComponentInChildren<AI_Bot_Patrol>();
  if (!patrol) {
    Log::error(fmt::format("CarEnableDisable on '{}': passengerObject '{}' has no AI_Bot_Patrol",
                           object().path(), rider.path()));
    // Only the walk is lost: the passenger already stands at passengerPosition, and gettingOut
    // carries on.
    return;
  }
  // The destination takes slot 0 because wp_no starts at 0. A prepared route of A, B becomes
  // destination, B, and an empty one gets a single entry. The patrol's start flag is left as it
  // is.
  if (patrol->waypoints.empty())
    patrol->waypoints.push_back(passengerDestination);
  else
    patrol->waypoints[0] = passengerDestination;
}

// Unlike gettingIn, this leaves the car's body and controller alone and keeps the main camera,
// which is pointed at the car instead of handing over to the car camera.
Routine CarEnableDisable::autoRideStart() {
  GameManager& game = *GameManager::Instance;
  co_await WaitSeconds{1.f};
  game.player->setActive(false);
  game.MainCamera->setActive(true);
  // A camera left on the empty pavement would show nothing of the ride: it follows the car
  // she rides in, and the minimap goes with it.
  if (car) {
    required<OrbitCamera>(*game.MainCamera, "GameManager MainCamera").target = car;
    required<Minimap>(*game.Map, "GameManager Map").target = car;
  }
  game.CharacterControlsOff();
  co_await WaitSeconds{0.5f};
  NextCheckPoint->setActive(true);
  co_await WaitSeconds{0.5f};
  Engine::current().destroy(object());
}

Routine CarEnableDisable::autoRideEnd() {
  GameManager& game = *GameManager::Instance;
  co_await WaitSeconds{1.f};
  SceneObject& character = driver(game);
  placeCharacter(character);
  // A character with no PlayerManager, or one whose mainCamera is not set, skips the camera set-up
  // and still gets out.
  if (auto* manager = character.getComponent<PlayerManager>(); manager && manager->mainCamera)
    manager->cameraSetting();
  character.setActive(true);
  // Undoes the minimap change of autoRideStart, which had pointed it at the car.
  required<Minimap>(*game.Map, "GameManager Map").target = game.player;
  game.MainCamera->setActive(true);
  game.CharacterControlsOn();
  // Stops the wheel animations; empty entries and wheels without an animator are passed over, so
  // the list may have gaps.
  for (const auto& w : wheel)
    if (w)
      if (auto* animator = w->getComponent<AnimationController>()) animator->setEnabled(false);
  Engine::current().destroy(object());
}

}  // namespace hs
