#include "platform/vehicle/car_controller.h"

namespace hs {

void CarController::Reflect(Reflector<CarController>&) {}
HS_DEFINE_COMPONENT(CarController)

}  // namespace hs
