#pragma once

#include "platform/core/reflect.h"

namespace hs {

class NavAgent;
class NavMeshMove;

// Shows the player the way: an invisible walker sets off from the player towards its
// destination and a footprint is left where it is every 0.25 s until it gets there.
class FootPrint_Instan final : public Component {
  HS_COMPONENT(FootPrint_Instan)
 public:
  Handle<SceneObject> NavObj;
  Handle<SceneObject> FootPrint;
  float heightAdjustment = 0.f;
  Handle<NavMeshMove> agent;
  Handle<NavAgent> MeshAgent;
  Handle<SceneObject> clone;

  static constexpr float kStartDelay = 0.1f;
  static constexpr float kFirstStep = 0.5f;
  static constexpr float kStepInterval = 0.25f;

  void OnStarted() override;

 private:
  Routine trail();
};

}  // namespace hs
