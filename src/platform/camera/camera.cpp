#include "platform/camera/camera.h"

namespace hs {

void Camera::Reflect(Reflector<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView);
}
HS_DEFINE_COMPONENT(Camera)

void OrbitCamera::Reflect(Reflector<OrbitCamera>& r) {
  r.field("target", &OrbitCamera::target)
      .field("targetHeight", &OrbitCamera::targetHeight)
      .field("distance", &OrbitCamera::distance);
}
HS_DEFINE_COMPONENT(OrbitCamera)

void CarCamera::Reflect(Reflector<CarCamera>& r) {
  r.field("car", &CarCamera::car);
}
HS_DEFINE_COMPONENT(CarCamera)

}  // namespace hs
