#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"

namespace hs {

void Camera::Reflect(Reflector<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView);
}
HS_DEFINE_COMPONENT(Camera)

void OrbitCamera::Reflect(Reflector<OrbitCamera>& r) {
  r.field("target", &OrbitCamera::target)
      .field("targetHeight", &OrbitCamera::targetHeight)
      .field("distance", &OrbitCamera::distance)
      .field("yaw", &OrbitCamera::yaw)
      .field("pitch", &OrbitCamera::pitch)
      .field("minPitch", &OrbitCamera::minPitch)
      .field("maxPitch", &OrbitCamera::maxPitch)
      .field("dragSpeed", &OrbitCamera::dragSpeed)
      .field("recenterSpeed", &OrbitCamera::recenterSpeed)
      .op("SnapBehindTarget", &OrbitCamera::SnapBehindTarget);
}
HS_DEFINE_COMPONENT(OrbitCamera)

void CarCamera::Reflect(Reflector<CarCamera>& r) {
  r.field("car", &CarCamera::car)
      .field("distance", &CarCamera::distance)
      .field("height", &CarCamera::height)
      .field("lookHeight", &CarCamera::lookHeight)
      .field("follow", &CarCamera::follow);
}
HS_DEFINE_COMPONENT(CarCamera)

namespace {

constexpr float kWallClearance = 0.3f;  // metres kept between a pulled-in camera and the wall

bool partOf(const SceneObject& object, const SceneObject& whole) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &whole) return true;
  return false;
}

float yawOf(const Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

void OrbitCamera::SnapBehindTarget() {
  if (SceneObject* followed = target.get()) {
    yaw = yawOf(followed->transform());
    following_ = followed;
    place(*followed);
  }
}

void OrbitCamera::LateUpdate() {
  SceneObject* followed = target.get();
  if (!followed) return;
  if (following_.get() != followed) {
    SnapBehindTarget();
    return;
  }
  Engine& engine = Engine::current();
  const Input::Pointer& pointer = engine.input().pointer();
  const TouchControls* controls = TouchControls::of(engine);
  const bool onControl = controls && controls->pointerCaptured();
  if (pointer.down && !onControl) {
    if (dragging_) {
      const glm::vec2 delta = pointer.position - lastPointer_;
      yaw += delta.x * dragSpeed;
      pitch = std::clamp(pitch + delta.y * dragSpeed, minPitch, maxPitch);
    }
    dragging_ = true;
    lastPointer_ = pointer.position;
  } else {
    dragging_ = false;
    if (recenterSpeed > 0.f) {
      const float behind = yawOf(followed->transform());
      const float off = std::remainder(behind - yaw, 360.f);
      const float step = recenterSpeed * engine.time().deltaTime();
      yaw += std::clamp(off, -step, step);
    }
  }
  place(*followed);
}

void OrbitCamera::place(const SceneObject& followed) {
  const glm::vec3 pivot = followed.transform().position() + glm::vec3(0.f, targetHeight, 0.f);
  const glm::quat view = quatFromEuler({pitch, yaw, 0.f});
  transform().setPosition(pivot - view * glm::vec3(0.f, 0.f, distance));
  transform().setRotation(view);
}

glm::vec3 CarCamera::placeBehind(const SceneObject& followed) const {
  const Transform& t = followed.transform();
  glm::vec3 back = -t.forward();
  back.y = 0.f;
  back = glm::length(back) > 1e-4f ? glm::normalize(back) : glm::vec3(0.f, 0.f, -1.f);
  const glm::vec3 wanted = t.position() + back * distance + glm::vec3(0.f, height, 0.f);
  // A wall between the car and that place would hide the car: the camera comes in front of it.
  const PhysicsWorld* world = PhysicsWorld::of(Engine::current());
  if (!world) return wanted;
  const glm::vec3 look = t.position() + glm::vec3(0.f, lookHeight, 0.f);
  const glm::vec3 toward = wanted - look;
  const float length = glm::length(toward);
  if (length < 1e-3f) return wanted;
  const glm::vec3 direction = toward / length;
  const auto hit = world->raycast(look, direction, length);
  if (!hit || partOf(hit->collider->object(), followed)) return wanted;
  return look + direction * std::max(hit->distance - kWallClearance, 0.f);
}

void CarCamera::LateUpdate() {
  SceneObject* followed = car.get();
  if (!followed) return;
  const glm::vec3 wanted = placeBehind(*followed);
  glm::vec3 at = wanted;
  // A new car, or the first frame, starts right behind it; afterwards the camera eases in.
  if (following_.get() == followed && follow > 0.f) {
    const float blend = 1.f - std::exp(-follow * Engine::current().time().deltaTime());
    at = glm::mix(transform().position(), wanted, blend);
  }
  following_ = followed;
  const glm::vec3 look = followed->transform().position() + glm::vec3(0.f, lookHeight, 0.f) - at;
  transform().setPosition(at);
  if (glm::length(look) > 1e-4f) {
    const glm::vec3 d = glm::normalize(look);
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(std::asin(std::clamp(-d.y, -1.f, 1.f)));
    transform().setRotation(quatFromEuler({pitch, yaw, 0.f}));
  }
}

}  // namespace hs
