/*
 * Turns the player's input into throttle, steering and braking commands and places the drawn
 * wheels from the wheel states. The car joins the physics world when it is created and leaves it
 * when it is destroyed. Update writes the commands only under user control and otherwise leaves
 * them to another driver; LateUpdate then poses the wheels.
 */
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace hs {

void CarController::Reflect(Reflector<CarController>& r) {
  r.field("motorForce", &CarController::motorForce)
      .field("reverseFactor", &CarController::reverseFactor)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("brakeDeceleration", &CarController::brakeDeceleration)
      .field("idleDeceleration", &CarController::idleDeceleration)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
      .field("steerRate", &CarController::steerRate)
      .field("wheelRadius", &CarController::wheelRadius)
      .field("frontAxle", &CarController::frontAxle)
      .field("rearAxle", &CarController::rearAxle)
      .field("halfTrack", &CarController::halfTrack)
      .field("mountHeight", &CarController::mountHeight)
      .field("suspensionRest", &CarController::suspensionRest)
      .field("suspensionStiffness", &CarController::suspensionStiffness)
      .field("suspensionRelaxation", &CarController::suspensionRelaxation)
      .field("suspensionCompression", &CarController::suspensionCompression)
      .field("frictionSlip", &CarController::frictionSlip)
      .field("rollInfluence", &CarController::rollInfluence)
      .field("wheels", &CarController::wheels)
      .field("userControlled", &CarController::userControlled)
      .field("steerAxis", &CarController::steerAxis)
      .field("throttleAxis", &CarController::throttleAxis)
      .field("accelerateButton", &CarController::accelerateButton)
      .field("brakeButton", &CarController::brakeButton)
      .field("throttle", &CarController::throttle)
      .field("steering", &CarController::steering)
      .field("braking", &CarController::braking);
}
HS_DEFINE_COMPONENT(CarController)

void CarController::OnCreated() {
  // Without a physics world the car is still created but not added to one.
  if (PhysicsWorld* world = PhysicsWorld::of(Engine::current())) world->add(*this);
}

void CarController::OnDestroyed() {
  PhysicsWorld::remove(*this);
}

float CarController::steerLimit(float speed) const {
  // Reversing counts like driving forward. With the default settings 7 m/s is half of maxSpeed and
  // gives 21 degrees; a maxSpeed of 0 or less gives maxSteerAngle at every speed.
  const float t = maxSpeed > 0.f ? std::clamp(std::abs(speed) / maxSpeed, 0.f, 1.f) : 0.f;
  return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

void CarController::Update() {
  if (userControlled) readInput();
}

// The pedals of the on-screen controls add to the throttle axis (the keyboard's up and down);
// pulling back on the axis while rolling forward brakes before it reverses.
void CarController::readInput() {
  const Input& input = Engine::current().input();
  float wanted = std::clamp(input.axis(throttleAxis), -1.f, 1.f);
  // The pedal button overrides the axis, even one that is pulled back.
  if (input.button(accelerateButton)) wanted = 1.f;
  steering = std::clamp(input.axis(steerAxis), -1.f, 1.f);
  braking = input.button(brakeButton) ? 1.f : 0.f;
  const float speed = forwardSpeed();
  // At 5 m/s an axis of -0.6 becomes 0.6 braking and no throttle; once the car is down to 0.5 m/s
  // the same axis becomes reverse throttle. The max keeps a pressed brake button at full strength.
  if (wanted < 0.f && speed > 0.5f) {
    braking = std::max(braking, -wanted);
    wanted = 0.f;
  } else if (wanted > 0.f && speed < -0.5f) {
    braking = std::max(braking, wanted);
    wanted = 0.f;
  }
  // Braking wins over throttle, so the two are not applied together.
  throttle = braking > 0.f ? 0.f : wanted;
}

void CarController::LateUpdate() {
  poseWheels();
}

// Each drawn wheel keeps its rest pose's roll (the cylinder lying on its side) under the
// spin about its axle and, in front, the steering about the vertical.
void CarController::poseWheels() {
  // The order is front left, front right, rear left, rear right, and has to match both `wheels`
  // and wheelStates_.
  const float xs[4] = {-halfTrack, halfTrack, -halfTrack, halfTrack};
  const float zs[4] = {frontAxle, frontAxle, rearAxle, rearAxle};
  // Entries beyond the fourth are ignored, and a shorter list poses only the wheels it has.
  for (size_t i = 0; i < wheels.size() && i < 4; ++i) {
    SceneObject* wheel = wheels[i].get();
    if (!wheel) continue;
    const WheelState& s = wheelStates_[i];
    const glm::quat steer = glm::angleAxis(s.steer, glm::vec3(0, 1, 0));
    const glm::quat spin = glm::angleAxis(s.spin, glm::vec3(1, 0, 0));
    const glm::quat lying = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1));
    Transform& t = wheel->transform();
    // A suspension length of 0, as before the first physics step, falls back to the rest length,
    // so the wheel is not drawn at its mounting point.
    const float drop = s.suspension > 0.f ? s.suspension : suspensionRest;
    // These are coordinates in the car's own space but are set relative to the wheel's parent, so
    // that parent has to share the car's space.
    t.setLocalPosition({xs[i], mountHeight - drop, zs[i]});
    // The rotations apply from right to left: lay the cylinder on its side, spin it about the
    // axle, then steer. Steering before the spin would leave the wheel turning about the car's
    // sideways axis instead of its own axle.
    t.setLocalRotation(steer * spin * lying);
  }
}

}  // namespace hs
