#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Marks a drivable car; driving comes with the vehicle physics.
class CarController final : public Component {
  HS_COMPONENT(CarController)
};

}  // namespace hs
