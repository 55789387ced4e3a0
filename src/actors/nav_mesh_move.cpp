/*
 * Gives the agent on the same object its speed and one destination at start, then measures the
 * straight-line distance left each frame. A destination that moves later changes the distance but
 * is not sent again.
 */
#include "actors/nav_mesh_move.h"

#include "platform/navigation/nav_agent.h"

namespace hs {

void NavMeshMove::Reflect(Reflector<NavMeshMove>& r) {
  r.field("agent", &NavMeshMove::agent)
      .field("Destination", &NavMeshMove::Destination)
      .field("distance", &NavMeshMove::distance)
      .field("StoppingDistance", &NavMeshMove::StoppingDistance)
      .field("speed", &NavMeshMove::speed);
}
HS_DEFINE_COMPONENT(NavMeshMove)

void NavMeshMove::OnStarted() {
  agent = getComponent<NavAgent>();
  agent->speed = speed;
  agent->SetDestination(Destination->transform().position());
}

void NavMeshMove::Update() {
  distance = glm::distance(transform().position(), Destination->transform().position());
}

}  // namespace hs
