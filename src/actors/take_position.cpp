/*
 * Puts Obj on the marker's pose, once at creation and again at start, and then sets it walking,
 * standing or seated; a car is given its route at creation. The choice between walking and
 * standing waits for start and ends with the marker switching itself off. Without Obj, the marker
 * can instead spawn copies that are scheduled for destruction as they are made.
 */
#include "actors/take_position.h"

#include <fmt/format.h>

#include "actors/nav_mesh_test.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/diagnostics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"

namespace hs {
namespace {

// Hands one object to a reflected reference field, whatever it is written as.
class OneObject final : public RefContext {
 public:
  explicit OneObject(SceneObject* target) : target_(target) {}
  // Writing is not needed for the handover, so it gives null.
  json write(const SceneObject*) const override { return nullptr; }
  // The JSON is ignored and the stored pointer handed over, so a null target also reads as a
  // success.
  bool read(const json&, SceneObject*& out, Diagnostics&) const override {
    out = target_;
    return true;
  }

 private:
  SceneObject* target_;
};

// The component of `car` that drives it along a route, and its route field.
std::pair<Component*, const FieldInfo*> computerDriverOf(const SceneObject& car) {
  // The first component whose type has the field wins. The match is by field name alone, so the
  // driver's class need not be known here.
  for (const auto& component : car.components())
    if (const FieldInfo* route = component->type().field(TakePosition::kRouteField))
      return {component.get(), route};
  return {nullptr, nullptr};
}

// NavMeshTest sends its agent destinations and sets the walk and run bools from its own Update, so
// it is switched off together with the agent. Without a NavAgent nothing is changed.
void disableWalking(SceneObject& walker) {
  if (auto* agent = walker.getComponent<NavAgent>()) {
    agent->setEnabled(false);
    if (auto* walk = walker.getComponent<NavMeshTest>()) walk->setEnabled(false);
  }
}

}  // namespace

void TakePosition::Reflect(Reflector<TakePosition>& r) {
  r.field("Obj", &TakePosition::Obj)
      .field("meshOn", &TakePosition::meshOn)
      .field("run", &TakePosition::run)
      .field("runSpeed", &TakePosition::runSpeed)
      .field("Destination", &TakePosition::Destination)
      .field("aICar", &TakePosition::aICar)
      .field("aICarStart", &TakePosition::aICarStart)
      .field("waypointsContainer", &TakePosition::waypointsContainer)
      .field("sit", &TakePosition::sit)
      .field("sitAnimation", &TakePosition::sitAnimation)
      .field("instantiate", &TakePosition::instantiate)
      .field("instantiateObject", &TakePosition::instantiateObject)
      .field("waitTime", &TakePosition::waitTime)
      .field("instantiatePosition", &TakePosition::instantiatePosition);
}
HS_DEFINE_COMPONENT(TakePosition)

void TakePosition::placeObj() {
  Obj->setActive(true);
  Obj->transform().copyPose(transform());
}

void TakePosition::OnCreated() {
  if (!Obj) return;
  placeObj();
  // The car is already on its pose when its driver gets the route and may be enabled.
  if (aICar) AI_Car();
}

void TakePosition::AI_Car() {
  const auto [driver, route] = computerDriverOf(*Obj);
  if (!driver) {
    Log::error(
        fmt::format("TakePosition on '{}': 'Obj' '{}' has no computer driver (a component "
                    "with a '{}' route)",
                    object().path(), Obj->path(), kRouteField));
    return;
  }
  Diagnostics diag;
  // The route goes in before the driver is enabled, so that it does not start without one. The
  // JSON argument is only a placeholder, as OneObject supplies the value.
  route->read(json(kRouteField), fieldOwner(*driver), OneObject(waypointsContainer.get()), diag);
  if (!diag.ok())
    Log::error(fmt::format("TakePosition on '{}': {}", object().path(), diag.joined()));
  // When aICarStart is false the driver keeps whatever enabled state it has.
  if (aICarStart) driver->setEnabled(true);
}

void TakePosition::OnStarted() {
  if (Obj) {
    placeObj();
    if (meshOn)
      startWalking();
    else
      standOrSit();
    // Placed once: the marker stays, its work is done.
    setEnabled(false);
  } else if (instantiate && !instantiatePosition.empty()) {
    spawnCopies();
  }
}

void TakePosition::startWalking() {
  NavMeshTest* walk = Obj->getComponent<NavMeshTest>();
  NavAgent* agent = Obj->getComponent<NavAgent>();
  if (!walk || !agent)
    throw std::runtime_error(
        fmt::format("'meshOn' needs a NavMeshTest and a NavAgent on '{}'", Obj->path()));
  // Without run, the walker's flag and the agent's speed keep the values they already have.
  if (run) {
    walk->run = true;
    agent->speed = runSpeed;
  }
  agent->setEnabled(true);
  // Switching on a disabled NavMeshTest runs its OnEnabled, which forgets the last destination
  // sent, so a path is planned even to the same place.
  walk->setEnabled(true);
  walk->Destination = Destination;
}

void TakePosition::standOrSit() {
  // Comes before the sit bool and clip, since a live NavMeshTest would go on setting walk and run
  // on the same animator.
  disableWalking(*Obj);
  if (!sit) return;
  AnimationController* animator = Obj->getComponent<AnimationController>();
  if (!animator)
    throw std::runtime_error(
        fmt::format("'sit' needs an AnimationController on '{}'", Obj->path()));
  animator->SetBool("sit", true);
  animator->Play(sitAnimation);
}

void TakePosition::spawnCopies() {
  Engine& engine = Engine::current();
  for (const auto& at : instantiatePosition) {
    const Transform& pose = at->transform();
    SceneObject& copy = engine.copyObject(*instantiateObject, pose.position(), pose.rotation());
    // A template kept out of sight still spawns copies that are seen.
    copy.setActive(true);
    // A copy of a walking character would otherwise set off from the place it was spawned at.
    disableWalking(copy);
    engine.destroy(copy, waitTime);
  }
}

}  // namespace hs
