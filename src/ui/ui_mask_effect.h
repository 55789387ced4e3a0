#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Sweeps a sprite back and forth under a mask (a shine across a button), on unscaled time.
class UIMaskEffect final : public Component {
  HS_COMPONENT(UIMaskEffect)
 public:
  enum class AvailableAxis { X = 0, Y = 1, Z = 2 };

  bool playOnEnable = false;
  Handle<SceneObject> maskedSprite;
  AvailableAxis Axis = AvailableAxis::X;
  float positionDelta = 300.f;
  float speed = 200.f;
  float loopTime = 3.f;
  glm::vec3 startPosition{0.f};
  glm::vec3 endPosition{0.f};

  void PlayEffect();
  void StopEffect();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void computeEnds();
  Routine sweep();
  Routine moveTowards(glm::vec3 target);
};

}  // namespace hs
