/*
 * Reacts to a collider whose object is tagged Player: it sets the step height, switches the two
 * objects, then may start an animation. checkContent reports a flag that is set without its
 * object, a pairing OnTriggerEnter relies on when it uses the handles. Only a trigger with othAnim
 * destroys itself; without it the trigger stays and acts again at each entry.
 */
#include "ui/shiftup.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "ui/animation_play.h"

namespace hs {

void shiftup::Reflect(Reflector<shiftup>& r) {
  r.field("stage", &shiftup::stage)
      .field("up", &shiftup::up)
      .field("down", &shiftup::down)
      .field("othAnim", &shiftup::othAnim)
      .field("RotationModel", &shiftup::RotationModel)
      .field("humanmodel", &shiftup::humanmodel)
      .field("enablei", &shiftup::enablei)
      .field("enable", &shiftup::enable)
      .field("disablei", &shiftup::disablei)
      .field("disable", &shiftup::disable)
      .check(&shiftup::checkContent);
}
HS_DEFINE_COMPONENT(shiftup)

void shiftup::checkContent(Diagnostics& diag) const {
  const auto require = [&](bool used, bool present, const char* field, const char* flag) {
    if (!used || present) return;
    auto at = diag.at(std::string(".") + field);
    diag.error(std::string("'") + flag + "' is set, so '" + field + "' is required");
  };
  require(enablei, enable.get(), "enable", "enablei");
  require(disablei, disable.get(), "disable", "disablei");
  require(othAnim, humanmodel.get(), "humanmodel", "othAnim");
}

void shiftup::setStepHeight(Collider& player) {
  if (!stage && !up && !down) return;
  // The collider that entered may be the controller itself; otherwise the controller is looked up
  // on the same object.
  auto* controller = dynamic_cast<CharacterController*>(&player);
  if (!controller) controller = player.object().getComponent<CharacterController>();
  if (!controller) {
    Log::warning("shiftup on '" + object().path() + "': the player '" + player.object().path() +
                 "' has no CharacterController whose step height to set");
    return;
  }
  // Later flags override earlier ones: stage with down ends at 0.5, and up with down ends at 0.9
  // because up is tested first.
  if (stage) controller->stepOffset = 1.f;
  if (up)
    controller->stepOffset = 0.9f;
  else if (down)
    controller->stepOffset = 0.5f;
}

void shiftup::OnTriggerEnter(Collider& other) {
  // Destruction is only requested below, so an entry arriving before it takes effect must not run
  // the actions twice.
  if (object().destroyRequested() || !other.object().compareTag("Player")) return;
  setStepHeight(other);
  if (enablei) enable->setActive(true);
  if (disablei) disable->setActive(false);
  if (!othAnim) return;
  AnimationPlay* sequence = humanmodel->getComponent<AnimationPlay>();
  if (!sequence) {
    Log::error("shiftup on '" + object().path() + "': '" + humanmodel->path() +
               "' has no AnimationPlay to start");
  } else {
    sequence->animfalse();
  }
  Engine::current().destroy(object());
}

}  // namespace hs
