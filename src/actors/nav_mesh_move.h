#pragma once

#include "platform/core/reflect.h"

namespace hs {

class NavAgent;

// Sends its navigation agent to `Destination` at `speed` and keeps the distance left up to date
// (the footprint trail's invisible walker).
class NavMeshMove final : public Component {
  HS_COMPONENT(NavMeshMove)
 public:
  Handle<NavAgent> agent;
  Handle<SceneObject> Destination;
  float distance = 0.f;
  float StoppingDistance = 0.f;
  float speed = 3.5f;

  void OnStarted() override;
  void Update() override;
};

}  // namespace hs
