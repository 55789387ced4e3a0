// Cars: a raycast vehicle on each car's chassis body, its commands turned into wheel forces
// before each step and its wheels read back after it.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_impl.h"

namespace hs {
namespace physics_detail {

// The wheels feel only the level's static geometry: never the car itself, its triggers or
// another car (cars meet body to body, through the solver).
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  // Keeps a reference to the world and the address of the car, so neither may go away before this
  // raycaster; dropVehicle ends it along with the vehicle.
  WheelRaycaster(const PhysicsWorld::Impl& world, const SceneObject& car) : world_(world) {
    filter_.moving = false;
    filter_.triggers = false;
    filter_.ignore = &car;
  }
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    const btVector3 delta = to - from;
    const float length = delta.length();
    // A ray this short has no usable direction and would make the divisions by length blow up.
    // nullptr tells Bullet that the wheel found no ground.
    if (length <= 1e-6f) return nullptr;
    const auto hit = world_.raycast(toGlm(from), toGlm(delta / length), length, filter_);
    if (!hit) return nullptr;
    result.m_hitPointInWorld = toBt(hit->point);
    result.m_hitNormalInWorld = toBt(hit->normal);
    // Bullet wants the hit as a share of the ray: a hit 0.3 m along a 0.6 m ray gives 0.5.
    result.m_distFraction = hit->distance / length;
    return hit->collider;  // only tested for being set: the ground counts as fixed
  }

 private:
  const PhysicsWorld::Impl& world_;
  QueryFilter filter_;
};

}  // namespace physics_detail

// Only creates the record. The Bullet vehicle is built by syncVehicles once the car has a chassis
// body, so the car may join before its rigid body does. A car that already has a record is left
// alone.
void PhysicsWorld::Impl::add(CarController& car) {
  if (car.record_) return;
  auto v = std::make_unique<VehicleRecord>();
  v->world = this;
  v->car = &car;
  car.record_ = v.get();
  vehicles.push_back(std::move(v));
}

void PhysicsWorld::Impl::remove(CarController& car) {
  VehicleRecord* v = car.record_;
  if (!v) return;
  // The vehicle must leave the Bullet world before erase_if frees the record that owns it.
  dropVehicle(*v);
  car.record_ = nullptr;
  std::erase_if(vehicles, [v](const auto& owned) { return owned.get() == v; });
}

// Takes the vehicle apart in the reverse order of building: out of the world's actions first, then
// the vehicle, then the raycaster it points to. Works on a record that has no vehicle, and the
// null chassis makes the next syncVehicles build anew.
void PhysicsWorld::Impl::dropVehicle(VehicleRecord& v) {
  if (v.vehicle) world.removeAction(v.vehicle.get());
  v.vehicle.reset();
  v.raycaster.reset();
  v.chassis = nullptr;
  v.forwardSpeed = 0.f;
}

// Suspension, friction and wheel placement are copied from the car here, so a later change to
// those fields takes effect only when the vehicle is built again.
void PhysicsWorld::Impl::buildVehicle(VehicleRecord& v, btRigidBody& chassis) {
  dropVehicle(v);
  const CarController& car = *v.car;
  v.raycaster = std::make_unique<WheelRaycaster>(*this, car.object());
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = car.suspensionStiffness;
  tuning.m_suspensionCompression = car.suspensionCompression;
  tuning.m_suspensionDamping = car.suspensionRelaxation;
  tuning.m_frictionSlip = car.frictionSlip;
  // Bullet takes the travel in centimetres: a rest length of 0.3 m becomes 30, which lets a wheel
  // move by its whole rest length.
  tuning.m_maxSuspensionTravelCm = car.suspensionRest * 100.f;
  tuning.m_maxSuspensionForce = 1e6f;
  v.vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, v.raycaster.get());
  // Right is x, up is y and forward is z, so speeds are positive when the car moves towards +z.
  v.vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  // Wheels 0 and 1 sit on the front axle, 2 and 3 on the rear one. The tests for i < 2 here and in
  // syncVehicles rely on this order.
  const float xs[4] = {-car.halfTrack, car.halfTrack, -car.halfTrack, car.halfTrack};
  const float zs[4] = {car.frontAxle, car.frontAxle, car.rearAxle, car.rearAxle};
  for (int i = 0; i < 4; ++i) {
    const btVector3 mount(xs[i], car.mountHeight, zs[i]);
    btWheelInfo& w =
        v.vehicle->addWheel(mount, down, axle, car.suspensionRest, car.wheelRadius, tuning, i < 2);
    w.m_rollInfluence = car.rollInfluence;
    w.m_wheelsDampingRelaxation = car.suspensionRelaxation;
    w.m_wheelsDampingCompression = car.suspensionCompression;
  }
  // As an action the vehicle is updated by Bullet inside each simulation step, using the steering,
  // force and brake set on its wheels by then.
  world.addAction(v.vehicle.get());
  v.chassis = &chassis;
}

// Has to run before the simulation step, with the length of that step: both the steering change
// and the brake impulse are scaled by it.
void PhysicsWorld::Impl::syncVehicles(float seconds) {
  for (auto& owned : vehicles) {
    VehicleRecord& v = *owned;
    CarController& car = *v.car;
    const RigidBody* rb = car.object().getComponent<RigidBody>();
    btRigidBody* chassis = rb && rb->record_ ? rb->record_->body.get() : nullptr;
    // Without a body, or with its object inactive, the car has no vehicle at all. A car whose
    // component alone is disabled keeps its vehicle and is brought to a stop below.
    if (!chassis || !car.object().activeInHierarchy()) {
      if (v.vehicle) dropVehicle(v);
      continue;
    }
    // The vehicle is tied to the body it was built on, so a replaced body needs a new vehicle.
    if (v.chassis != chassis) buildVehicle(v, *chassis);
    btRaycastVehicle& vehicle = *v.vehicle;
    const bool driving = car.isActiveAndEnabled();
    const float speed = vehicle.getCurrentSpeedKmHour() / 3.6f;

    // The wheels turn towards the wanted angle at steerRate, within the limit for the speed.
    const float wanted =
        driving ? std::clamp(car.steering, -1.f, 1.f) * car.steerLimit(speed) : 0.f;
    // With steerRate 100 and a step of 0.02 s the angle moves by at most 2 degrees. Going from 0
    // to 25 takes 13 steps, the last one covering just the remaining degree, so it doesn't
    // overshoot.
    const float turn = car.steerRate * seconds;
    car.steerAngle_ += std::clamp(wanted - car.steerAngle_, -turn, turn);

    float throttle = driving ? std::clamp(car.throttle, -1.f, 1.f) : 0.f;
    // At the speed limit only the throttle that would push further is cut; the opposite one still
    // works. Reverse has its own limit: maxSpeed 40 and reverseFactor 0.25 stop the drive at -10.
    // A throttle cut to zero also lets idleDeceleration in below.
    if (throttle > 0.f && speed >= car.maxSpeed) throttle = 0.f;
    if (throttle < 0.f && -speed >= car.maxSpeed * car.reverseFactor) throttle = 0.f;
    // Halved because two wheels drive. Full reverse with motorForce 8000 and reverseFactor 0.5
    // gives -2000 on each rear wheel.
    const float force =
        throttle * car.motorForce * (throttle < 0.f ? car.reverseFactor : 1.f) * 0.5f;

    // A brake is the most impulse a wheel may take from the car's motion in one step.
    const float braking = driving ? std::clamp(car.braking, 0.f, 1.f) : 1.f;
    // The stronger of the two counts, not their sum.
    const float deceleration =
        std::max(braking * car.brakeDeceleration, throttle == 0.f ? car.idleDeceleration : 0.f);
    // Mass times deceleration times step, shared by four wheels: 1000 kg at 8 m/s² over 0.02 s is
    // 160, so 40 for each wheel.
    const float brake = deceleration * (1.f / chassis->getInvMass()) * seconds * 0.25f;

    const float steer = glm::radians(car.steerAngle_);
    for (int i = 0; i < 4; ++i) {
      // Bullet keeps these values from step to step, so zeros are written too. The front wheels
      // steer, the rear ones drive and all four brake.
      vehicle.setSteeringValue(i < 2 ? steer : 0.f, i);
      vehicle.applyEngineForce(i < 2 ? 0.f : force, i);
      vehicle.setBrake(brake, i);
    }
  }
}

// Runs after the simulation step. A car without a vehicle is skipped: its wheel states stay as
// they were last read, while dropVehicle has already set its speed to zero.
void PhysicsWorld::Impl::readVehicles() {
  for (auto& owned : vehicles) {
    VehicleRecord& v = *owned;
    if (!v.vehicle) continue;
    v.forwardSpeed = v.vehicle->getCurrentSpeedKmHour() / 3.6f;
    for (int i = 0; i < 4; ++i) {
      const btWheelInfo& w = v.vehicle->getWheelInfo(i);
      WheelState& s = v.car->wheelStates_[static_cast<size_t>(i)];
      // Turned over, so spin runs in the opposite sense to Bullet's own rotation angle.
      s.spin = -w.m_rotation;
      s.steer = w.m_steering;
      s.suspension = w.m_raycastInfo.m_suspensionLength;
      s.grounded = w.m_raycastInfo.m_isInContact;
    }
  }
}

// The speed in m/s as readVehicles last stored it, negative in reverse; it doesn't change between
// steps.
float CarController::forwardSpeed() const {
  return record_ ? record_->forwardSpeed : 0.f;
}

}  // namespace hs
