/*
 * Start-up wiring for the engine's built-in parts, in two independent steps. The first fills the
 * shared type registry and needs no engine; the second installs services into one given engine, so
 * each new engine needs its own call.
 */
#include "platform/platform_types.h"

#include "platform/ads/ad_outcome_settings.h"
#include "platform/ads/consent.h"
#include "platform/animation/animation_controller.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/input/touch_controls.h"
#include "platform/input/walk_input.h"
#include "platform/material/material.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navmesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/figure_renderer.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/render_data/sky_light.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/car_ai_control.h"
#include "platform/vehicle/car_controller.h"

namespace hs {

// Everything goes into the one shared registry, so the types are not tied to a particular engine.
// A new built-in type needs its own line here to be registered by this function.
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
  types.add<CarRoute>();
  types.add<CarAIControl>();
  types.add<RigidBody>();
  types.add<CharacterController>();
  types.add<BoxCollider>();
  types.add<SphereCollider>();
  types.add<CapsuleCollider>();
  types.add<MeshCollider>();
  types.add<WalkInput>();
  types.add<Minimap>();
  types.add<MinimapMarker>();
  types.add<AnimationController>();
  types.add<ClipPlayer>();
  types.add<TouchJoystick>();
  types.add<TouchButton>();
  types.add<Material>();
  types.add<MeshRenderer>();
  types.add<FigureRenderer>();
  types.add<SkyLight>();
  types.add<NavAgent>();
  types.add<ConsentController>();
  types.add<AdOutcomeSettings>();
}

// Call it before scene objects are enabled: a RigidBody, for one, looks for the physics world only
// in OnEnabled, and if it finds none it stays outside the simulation until it is enabled again.
void installPlatformServices(Engine& engine) {
  // Also adds the step and the trigger events to the engine's frame.
  PhysicsWorld::install(engine);
  TouchControls::install(engine);
  NavMesh::install(engine);
}

}  // namespace hs
