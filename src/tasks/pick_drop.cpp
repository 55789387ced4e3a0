/*
 * Runs a pick-up or put-down zone that acts once. The player's entry either acts directly or puts
 * a listener on the on-screen button, and both ways meet in ActionFun(). From there control passes
 * through OnItemPick() or a delayed ObjectsChange() when there is an item to fetch or an animation
 * to play, and ends in OnNextParticle(), which settles the controls, opens the next checkpoint or
 * completes the level, and destroys the zone. playerObject must be set before any of these run,
 * and acted_ keeps the sequence from starting twice.
 */
#include "tasks/pick_drop.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "actors/player_manager.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/physics/colliders.h"

namespace hs {

void PickDrop::Reflect(Reflector<PickDrop>& r) {
  // ObjectsChange and OnNextParticle are also started through invoke() by these very strings, so a
  // name changed here has to change there too.
  r.check(&PickDrop::ValidateContent)
      .field("elapsedTime", &PickDrop::elapsedTime)
      .field("playerObject", &PickDrop::playerObject)
      .field("nextCheckpoint", &PickDrop::nextCheckpoint)
      .field("positionSeter", &PickDrop::positionSeter)
      .field("onItems", &PickDrop::onItems)
      .field("offItems", &PickDrop::offItems)
      .field("actionButton", &PickDrop::actionButton)
      .field("actionImage", &PickDrop::actionImage)
      .field("actionAnimation", &PickDrop::actionAnimation)
      .field("characterControlsOff", &PickDrop::characterControlsOff)
      .field("cart", &PickDrop::cart)
      .field("build", &PickDrop::build)
      .field("item", &PickDrop::item)
      .field("animWait", &PickDrop::animWait)
      .field("item_Pick", &PickDrop::item_Pick)
      .field("itemPositionPick", &PickDrop::itemPositionPick)
      .field("itemWait", &PickDrop::itemWait)
      .op("ActionFun", &PickDrop::ActionFun)
      .op("ObjectsChange", &PickDrop::ObjectsChange)
      .op("OnNextParticle", &PickDrop::OnNextParticle);
}
HS_DEFINE_COMPONENT(PickDrop)

namespace {

GameManager& game() {
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager in the scene");
  return *GameManager::Instance;
}

template <class T>
T& carried(SceneObject& holder, std::string_view role) {
  if (T* found = holder.getComponent<T>()) return *found;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no {}", holder.path(), role, T::Type().name));
}

// Between two points as directions from the origin turned and lengths blended, so that an
// item swings in towards the hands rather than sliding straight at them.
glm::vec3 slerpPoint(const glm::vec3& from, const glm::vec3& to, float t) {
  // Halfway from (2, 0, 0) to (0, 4, 0) the direction is at 45 degrees and the length is 3, giving
  // about (2.12, 2.12, 0), where a straight blend would give (1, 2, 0).
  const float a = glm::length(from), b = glm::length(to);
  // A point at the origin has no direction to turn, so the blend falls back to a straight line.
  if (a < 1e-6f || b < 1e-6f) return from + (to - from) * t;
  const glm::vec3 u = from / a, v = to / b;
  // Rounding can push the dot product just past 1, for which acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(u, v), -1.f, 1.f));
  // Nearly parallel directions would divide by a sine close to zero.
  if (angle < 1e-4f) return from + (to - from) * t;
  const float s = std::sin(angle);
  const glm::vec3 dir = (std::sin((1.f - t) * angle) / s) * u + (std::sin(t * angle) / s) * v;
  return dir * (a + (b - a) * t);
}

}  // namespace

std::string PickDrop::where() const {
  const std::string level = GameManager::Instance
                                ? fmt::format("level {}", GameManager::Instance->levelID)
                                : std::string("no level");
  return fmt::format("PickDrop on '{}' ({})", object().path(), level);
}

void PickDrop::ValidateContent(Diagnostics& d) const {
  if (item_Pick) {
    for (const auto& [set, field] :
         {std::pair{bool(item), "item"}, std::pair{bool(itemPositionPick), "itemPositionPick"}}) {
      if (set) continue;
      auto at = d.at(fmt::format(".{}", field));
      d.error("is empty but 'item_Pick' is set");
    }
  }
  for (const auto& [value, field] :
       {std::pair{animWait, "animWait"}, std::pair{itemWait, "itemWait"}}) {
    // NaN fails the first comparison and infinity the second, so neither passes as a wait; 0 does.
    if (value >= 0.f && std::isfinite(value)) continue;
    auto at = d.at(fmt::format(".{}", field));
    d.error(fmt::format("{} is not a wait in seconds (0 or more)", value));
  }
}

void PickDrop::OnTriggerEnter(Collider& other) {
  SceneObject& entering = other.object();
  if (acted_ || object().destroyRequested() || !entering.compareTag("Player")) return;
  if (!held_.admit(other)) return;
  playerObject = &entering;
  if (!actionButton)
    ActionFun();
  else
    showActionButton();
}

void PickDrop::OnTriggerStay(Collider& other) {
  if (held_.release(other)) OnTriggerEnter(other);
}

void PickDrop::OnTriggerExit(Collider& other) {
  held_.exited(other);
  // Only the player walking out takes the button away: a family member passing through
  // must not leave her standing in the zone with nothing to tap.
  if (acted_ || !other.object().compareTag("Player")) return;
  if (actionButton) actionButton->object().setActive(false);
  releaseActionButton();
}

// The listener captures this, so it must not outlive the zone on a button that other zones use.
void PickDrop::OnDisabled() {
  releaseActionButton();
}

void PickDrop::showActionButton() {
  Button& buttonOnScreen = *actionButton;
  if (Image* picture = buttonOnScreen.getComponent<Image>()) picture->sprite = actionImage;
  buttonOnScreen.object().setActive(true);
  // Entering again while the listener is in place refreshes the picture but must not add a second
  // tap, because tap_ can identify just one for removal.
  if (!listening_) tap_ = buttonOnScreen.addListener([this] { ActionFun(); });
  listening_ = true;
}

void PickDrop::releaseActionButton() {
  if (!listening_) return;
  listening_ = false;
  if (actionButton) actionButton->removeListener(tap_);
}

void PickDrop::playAction(SceneObject& character) {
  carried<AnimationController>(character, "playerObject").Play(actionAnimation);
}

void PickDrop::ActionFun() {
  if (acted_) return;
  acted_ = true;
  // Just the collider, the children and the marker go off. The zone object stays active because
  // its routine and delayed calls still have to run on it.
  if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
  for (Transform* child : transform().children()) child->object().setActive(false);
  if (auto* marker = getComponent<MinimapMarker>()) marker->setEnabled(false);
  SceneObject& character = *playerObject;
  if (positionSeter) {
    const Transform& spot = positionSeter->transform();
    // Takes x and z from the marker but keeps her own height: a marker at (4, 1, 7) and a player
    // at height 0.2 give (4, 0.2, 7).
    const glm::vec3 at = spot.position();
    character.transform().setPosition({at.x, character.transform().position().y, at.z});
    character.transform().setRotation(spot.rotation());
  }
  GameManager& gm = game();
  if (actionButton) {
    releaseActionButton();
    actionButton->object().setActive(false);
    if (Image* picture = actionButton->getComponent<Image>()) picture->sprite = Sprite{};
    gm.CharacterControlsOff();
    gm.MapOff();
  }
  if (characterControlsOff) gm.CharacterControlsOff();
  // An item takes the routine, an animation alone gives ObjectsChange() a second's delay, and with
  // neither the zone goes straight to OnNextParticle() without switching the lists.
  if (item_Pick) {
    startRoutine(OnItemPick());
  } else if (!actionAnimation.empty()) {
    playAction(character);
    invoke("ObjectsChange", 1.f);
  } else {
    OnNextParticle();
  }
}

Routine PickDrop::OnItemPick() {
  if (!actionAnimation.empty()) playAction(*playerObject);
  co_await WaitSeconds{animWait};
  SceneObject& moving = *item;
  const Transform& hold = itemPositionPick->transform();
  moving.setParent(itemPositionPick.get(), true);
  // Her arms hold it in front of her until a zone puts it down; into a cart she pushes, they
  // stay on the handle.
  AnimationController& animator = carried<AnimationController>(*playerObject, "playerObject");
  if (!animator.GetBool("cart")) animator.SetBool("carry", true);
  const Time& time = Engine::current().time();
  while (elapsedTime < itemWait) {
    // Easing alone leaves a third of the way still to go after a second, and the item would
    // ride beside her hands for good: the last of the move closes what remains.
    const float dt = time.deltaTime();
    const float left = itemWait - elapsedTime;
    // For an itemWait of 1 and frames of 0.02 s the step is about 0.027 at the start, 0.04 with
    // 0.5 s left and 0.2 with 0.1 s left. The second term takes over below 0.75 s left, and the
    // last frame gets 1, which lands on the hold.
    const float step = std::min(std::max(dt / 0.75f, left > dt ? dt / left : 1.f), 1.f);
    Transform& t = moving.transform();
    // The hold's pose is read anew each frame because it can move while she is animated.
    t.setPosition(slerpPoint(t.position(), hold.position(), step));
    t.setRotation(glm::slerp(t.rotation(), hold.rotation(), step));
    elapsedTime += time.deltaTime();
    co_await EndOfFrame{};
  }
  ObjectsChange();
}

void PickDrop::ObjectsChange() {
  // A zone that names an item without picking it up is where the carried item is put down.
  if (item && !item_Pick && playerObject)
    if (auto* animator = playerObject->getComponent<AnimationController>())
      animator->SetBool("carry", false);
  for (size_t i = 0; i < onItems.size(); ++i) {
    if (onItems[i])
      onItems[i]->setActive(true);
    else
      Log::warning(
          fmt::format("{}: onItems[{}] is empty; the other entries are switched", where(), i));
  }
  for (size_t i = 0; i < offItems.size(); ++i) {
    if (offItems[i])
      offItems[i]->setActive(false);
    else
      Log::warning(
          fmt::format("{}: offItems[{}] is empty; the other entries are switched", where(), i));
  }
  invoke("OnNextParticle", 1.f);
}

void PickDrop::OnNextParticle() {
  if (object().destroyRequested()) return;
  GameManager& gm = game();
  if (!characterControlsOff) gm.CharacterControlsOn();
  SceneObject& character = *playerObject;
  // Set either way, so a zone with cart clear also ends the cart state she came with, and the
  // collider follows the same choice.
  carried<AnimationController>(character, "playerObject").SetBool("cart", cart);
  PlayerManager& manager = carried<PlayerManager>(character, "playerObject");
  if (cart)
    manager.ColliderValueChange();
  else
    manager.ColliderOriginalValue();
  // Three endings: a checkpoint is opened; with none, the level completes; with none but build
  // set, the zone just goes away.
  if (nextCheckpoint) {
    gm.GuiOn();
    if (ScoreManager::Instance) ScoreManager::Instance->ShowCoins();
    nextCheckpoint->setActive(true);
  } else if (!build) {
    gm.LevelComplete();
  }
  Engine::current().destroy(object());
}

}  // namespace hs
