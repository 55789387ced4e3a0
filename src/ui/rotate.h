#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Spins its object about its own axes, in scaled time (a windmill's sails, a fan): `x`, `y`
// and `z` are degrees per 0.7 s.
class Rotate final : public Component {
  HS_COMPONENT(Rotate)
 public:
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  void Update() override;
};

}  // namespace hs
