#include "platform/platform_types.h"

#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/input/walk_input.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/car_controller.h"

namespace hs {

void registerPlatformTypes() {
  TypeRegistry& types = TypeRegistry::shared();
  types.add<Canvas>();
  types.add<UiRect>();
  types.add<Image>();
  types.add<Text>();
  types.add<Button>();
  types.add<Toggle>();
  types.add<Slider>();
  types.add<AudioSource>();
  types.add<Camera>();
  types.add<OrbitCamera>();
  types.add<CarCamera>();
  types.add<CarController>();
  types.add<RigidBody>();
  types.add<CharacterController>();
  types.add<WalkInput>();
  types.add<Minimap>();
}

void installPlatformServices(Engine&) {}

}  // namespace hs
