#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/physics/physics_world.h"

namespace hs {

namespace physics_detail {
struct VehicleRecord;
}

// Where one wheel is after the last physics step, for drawing it.
struct WheelState {
  float spin = 0.f;        // radians turned about its axle
  float steer = 0.f;       // radians turned about the vertical (front wheels)
  float suspension = 0.f;  // metres from its mounting point down to its centre
  bool grounded = false;
};

// A car on the physics engine's raycast vehicle: the rigid body of its object is the chassis
// (its solid colliders the body, its tag the car's "Player" trigger body), four wheels on
// springs under it, the rear pair driven. It drives while it is enabled and its body is
// simulated (not kinematic); disabled it stands with its brakes on.
//
// The commands throttle, steering and braking are written every frame, by the player's input
// when `userControlled` (the axes and the pedal buttons of the on-screen car controls, which
// the keyboard also drives) or by a computer driver. With no throttle the car rolls out
// gently rather than coasting for ever.
class CarController final : public Component {
  HS_COMPONENT(CarController)
 public:
  // Engine and brakes.
  float motorForce = 7000.f;      // newtons at full throttle, shared by the driven wheels
  float reverseFactor = 0.5f;     // of motorForce when reversing
  float maxSpeed = 14.f;          // metres a second; the engine gives nothing beyond it
  float brakeDeceleration = 9.f;  // metres a second squared at full brake
  float idleDeceleration = 1.5f;  // rolling out with no throttle
  // Steering: the wheels turn at most maxSteerAngle at rest, highSpeedSteerAngle at maxSpeed.
  float maxSteerAngle = 32.f;        // degrees
  float highSpeedSteerAngle = 10.f;  // degrees
  float steerRate = 150.f;           // degrees a second the wheels turn towards the wanted angle
  // Wheels and springs, in the car's own space (x right, y up, z forward).
  float wheelRadius = 0.36f;
  float frontAxle = 1.35f;
  float rearAxle = -1.35f;
  float halfTrack = 0.85f;
  float mountHeight = 0.66f;  // of the springs' tops above the car's origin
  float suspensionRest = 0.3f;
  float suspensionStiffness = 30.f;
  float suspensionRelaxation = 2.3f;
  float suspensionCompression = 4.4f;
  float frictionSlip = 3.f;
  float rollInfluence = 0.1f;
  // The drawn wheels, front left, front right, rear left, rear right; any may be empty.
  std::vector<Handle<SceneObject>> wheels;

  // Input.
  bool userControlled = true;
  std::string steerAxis = "Horizontal";
  std::string throttleAxis = "Vertical";
  std::string accelerateButton = "CarAccelerate";
  std::string brakeButton = "CarBrake";

  // Commands, run time: throttle -1 (reverse) to 1, steering -1 (left) to 1 (right), braking 0
  // to 1.
  float throttle = 0.f;
  float steering = 0.f;
  float braking = 0.f;

  // Metres a second along the car's forward axis (negative when reversing).
  float forwardSpeed() const;
  const std::array<WheelState, 4>& wheelStates() const { return wheelStates_; }
  // The steering angle the wheels may take at `speed`, in degrees.
  float steerLimit(float speed) const;

  void OnCreated() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  void readInput();
  void poseWheels();

  physics_detail::VehicleRecord* record_ = nullptr;
  std::array<WheelState, 4> wheelStates_{};
  float steerAngle_ = 0.f;  // degrees, where the front wheels point now
};

}  // namespace hs
