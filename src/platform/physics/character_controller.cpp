#include "platform/physics/character_controller.h"

namespace hs {

void CharacterController::Reflect(Reflector<CharacterController>& r) {
  r.field("center", &CharacterController::center)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("stepOffset", &CharacterController::stepOffset);
}
HS_DEFINE_COMPONENT(CharacterController)

}  // namespace hs
