#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
      .field("minDistance", &OrbitCamera::minDistance)
      .field("castRadius", &OrbitCamera::castRadius)
      .field("easeOutSpeed", &OrbitCamera::easeOutSpeed)
      .field("floorMargin", &OrbitCamera::floorMargin)
      .field("teleportDistance", &OrbitCamera::teleportDistance)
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

// The rotation that looks along `look`, or `fallback` when there is nowhere to look.
glm::quat lookRotation(const glm::vec3& look, const glm::quat& fallback) {
  if (glm::length(look) < 1e-4f) return fallback;
  const glm::vec3 d = glm::normalize(look);
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(std::asin(std::clamp(-d.y, -1.f, 1.f)));
  return quatFromEuler({pitch, yaw, 0.f});
}

float yawOf(const Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

// A turn this sharp within one frame is a pose copied from a marker, not walking.
constexpr float kSnapTurnDegrees = 45.f;
// How far below the pivot the floor is looked for.
constexpr float kFloorSearch = 20.f;
// Enough to clear a wall and the one behind it; each step brings the camera in front of a hit.
constexpr int kSightSteps = 4;
// The point of the target that must stay in sight, raised off the floor a target may stand on.
constexpr float kBodyRise = 0.25f;

void OrbitCamera::SnapBehindTarget() {
  if (SceneObject* followed = target.get()) {
    yaw = yawOf(followed->transform());
    following_ = followed;
    snapPending_ = false;
    current_ = distance;
    place(*followed);
  }
}

void OrbitCamera::OnEnabled() {
  // A scripted shot had the camera, and the character may have been moved meanwhile.
  snapPending_ = true;
}

bool OrbitCamera::jumped(const SceneObject& followed) const {
  const Transform& t = followed.transform();
  if (glm::length(t.position() - lastTarget_) > teleportDistance) return true;
  return std::abs(std::remainder(yawOf(t) - lastTargetYaw_, 360.f)) > kSnapTurnDegrees;
}

void OrbitCamera::LateUpdate() {
  SceneObject* followed = target.get();
  if (!followed) return;
  if (snapPending_ || following_.get() != followed || jumped(*followed)) {
    SnapBehindTarget();
    return;
  }
  follow(*followed, Engine::current().time().deltaTime());
  place(*followed);
}

void OrbitCamera::follow(const SceneObject& followed, float dt) {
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
    return;
  }
  dragging_ = false;
  if (recenterSpeed > 0.f) {
    const float behind = yawOf(followed.transform());
    const float off = std::remainder(behind - yaw, 360.f);
    const float step = recenterSpeed * dt;
    yaw += std::clamp(off, -step, step);
  }
  // Backing out is eased; coming in (in place) is at once, so no wall is ever seen through.
  if (easeOutSpeed > 0.f) current_ += (distance - current_) * (1.f - std::exp(-easeOutSpeed * dt));
}

float OrbitCamera::freeDistance(const glm::vec3& pivot, const glm::vec3& back) const {
  const PhysicsWorld* world = PhysicsWorld::of(Engine::current());
  if (!world || distance <= 0.f) return distance;
  // Only the level's own geometry: characters and trigger zones do not push the camera about.
  const QueryFilter walls{.staticGeometry = true, .moving = false, .triggers = false};
  const auto hit = world->sphereCast(pivot, std::max(castRadius, 0.01f), back, distance, walls);
  return hit ? hit->distance : distance;
}

// The pivot rides above the head, often above the walls too, so a clear pivot is not enough:
// the character itself must be in sight. While a wall stands between the target and the camera,
// the camera comes in along its line towards the pivot.
float OrbitCamera::sightDistance(const glm::vec3& body, const glm::vec3& pivot,
                                 const glm::vec3& back, float wanted) const {
  const PhysicsWorld* world = PhysicsWorld::of(Engine::current());
  if (!world) return wanted;
  const QueryFilter walls{.staticGeometry = true, .moving = false, .triggers = false};
  float d = wanted;
  for (int step = 0; step < kSightSteps && d > 0.f; ++step) {
    const glm::vec3 toward = pivot + back * d - body;
    const float length = glm::length(toward);
    if (length < 1e-3f) break;
    const auto hit = world->raycast(body, toward / length, length, walls);
    if (!hit) break;
    d *= std::max(hit->distance - castRadius, 0.f) / length;
  }
  return d;
}

float OrbitCamera::floorBelow(const glm::vec3& pivot) const {
  const PhysicsWorld* world = PhysicsWorld::of(Engine::current());
  if (!world) return -std::numeric_limits<float>::infinity();
  const QueryFilter ground{.staticGeometry = true, .moving = false, .triggers = false};
  const auto hit = world->raycast(pivot, {0.f, -1.f, 0.f}, kFloorSearch, ground);
  return hit ? hit->point.y : -std::numeric_limits<float>::infinity();
}

void OrbitCamera::place(const SceneObject& followed) {
  const glm::vec3 pivot = followed.transform().position() + glm::vec3(0.f, targetHeight, 0.f);
  const glm::quat view = quatFromEuler({pitch, yaw, 0.f});
  const glm::vec3 back = view * glm::vec3(0.f, 0.f, -1.f);
  current_ = std::clamp(current_, 0.f, std::min(distance, freeDistance(pivot, back)));
  const glm::vec3 body = followed.transform().position() + glm::vec3(0.f, kBodyRise, 0.f);
  current_ = sightDistance(body, pivot, back, current_);
  glm::vec3 at = pivot + back * current_;
  // Pressed against a wall: from just above the head instead of from inside it.
  at.y += std::max(minDistance - current_, 0.f);
  at.y = std::max(at.y, floorBelow(pivot) + floorMargin);
  // Brought in by a wall, it looks down towards the character rather than at the pivot over
  // her head, which from close up would leave her under the bottom of the picture.
  const float closeness = distance > 0.f ? 1.f - current_ / distance : 0.f;
  const glm::vec3 look = glm::mix(pivot, followed.transform().position(), closeness);
  const bool moved = at != pivot + back * current_ || closeness > 0.f;
  transform().setPosition(at);
  transform().setRotation(moved ? lookRotation(look - at, view) : view);
  lastTarget_ = followed.transform().position();
  lastTargetYaw_ = yawOf(followed.transform());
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
