/*
 * Lays footprints along the path of a walker that sets out from the player's position. Start-up
 * finds the walker's two navigation components, and a single routine does the rest: it places the
 * walker, enables it, copies a print at a fixed interval and destroys the walker on arrival.
 */
#include "actors/foot_print_instan.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/nav_mesh_move.h"
#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"

namespace hs {

void FootPrint_Instan::Reflect(Reflector<FootPrint_Instan>& r) {
  r.field("NavObj", &FootPrint_Instan::NavObj)
      .field("FootPrint", &FootPrint_Instan::FootPrint)
      .field("heightAdjustment", &FootPrint_Instan::heightAdjustment)
      .field("agent", &FootPrint_Instan::agent)
      .field("MeshAgent", &FootPrint_Instan::MeshAgent)
      .field("clone", &FootPrint_Instan::clone);
}
HS_DEFINE_COMPONENT(FootPrint_Instan)

void FootPrint_Instan::OnStarted() {
  SceneObject& walker = *NavObj;
  agent = walker.getComponent<NavMeshMove>();
  MeshAgent = walker.getComponent<NavAgent>();
  if (!agent || !MeshAgent)
    throw std::runtime_error(
        fmt::format("NavObj '{}' needs a NavMeshMove and a NavAgent", walker.path()));
  startRoutine(trail());
}

Routine FootPrint_Instan::trail() {
  co_await WaitSeconds{kStartDelay};
  // The walker is moved before its components are enabled, so it sets out from where the player
  // stands after the delay, not at start-up.
  NavObj->transform().setPosition(GameManager::Instance->player->transform().position());
  agent->setEnabled(true);
  MeshAgent->setEnabled(true);
  co_await WaitSeconds{kFirstStep};
  Engine& engine = Engine::current();
  for (;;) {
    const Transform& walker = NavObj->transform();
    const glm::vec3 at = walker.position() + glm::vec3(0.f, heightAdjustment, 0.f);
    SceneObject& step = engine.copyObject(*FootPrint, at, walker.rotation(), &object());
    step.setActive(true);
    clone = &step;
    co_await WaitSeconds{kStepInterval};
    // Arrival is tested after the print and the wait, so even a walker that starts at its goal
    // leaves one print.
    if (agent->distance <= agent->StoppingDistance) break;
  }
  engine.destroy(*NavObj);
}

}  // namespace hs
