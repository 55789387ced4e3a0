/*
 * Drives a car built in code over a flat ground box and checks speed, position, wheel state and
 * trigger events. Control comes either from input axes and buttons, which keep their value until
 * set again, or from a CarAIControl that follows a route. Each test loads its own scene and stores
 * the car in the fixture's pointer, so carPosition may only be called after that. The limits are
 * loose ranges, because the motion comes out of the simulation.
 */
#include <gmock/gmock.h>

#include "physics_scene.h"
#include "platform/input/input.h"
#include "platform/vehicle/car_ai_control.h"
#include "platform/vehicle/car_controller.h"

namespace hs::testing {
namespace {

// A car as the prefab builds it: the chassis body, its box, four drawn wheels.
CarController& carAt(Scene& s, const std::string& name, const glm::vec3& position,
                     float yawDegrees = 0.f) {
  // Forward is +z at yaw 0 and right is +x; the tests below count on both.
  SceneObject& car = s.createObject(name);
  car.setTag("Player");
  car.transform().setPosition(position);
  car.transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  RigidBody& body = car.addComponent<RigidBody>();
  body.mass = 1200.f;
  body.drag = 0.05f;
  BoxCollider& box = car.addComponent<BoxCollider>();
  box.size = {1.8f, 1.1f, 4.2f};
  // The box is 1.1 high around y = 0.95, so it spans 0.4 to 1.5 above the car's origin. That
  // leaves 0.4 m under the chassis, and the wheels have to carry the car, not the box.
  box.center = {0, 0.95f, 0};
  CarController& controller = car.addComponent<CarController>();
  for (int i = 0; i < 4; ++i) {
    SceneObject& wheel = s.createObject(name + "Wheel" + std::to_string(i));
    wheel.setParent(&car, false);
    controller.wheels.emplace_back(&wheel);
  }
  return controller;
}

class VehicleTest : public PhysicsTest {
 protected:
  void groundAndCar(float yaw = 0.f) {
    loadScene([&](Scene& s) {
      // Centred at -0.5 and 1 m thick, so the driving surface is at y = 0.
      boxAt(s, "Ground", {0, -0.5f, 0}, {400, 1, 400});
      car = &carAt(s, "Car", {0, 0.1f, 0}, yaw);
    });
    stepSeconds(1.0);  // settles on its springs
  }
  glm::vec3 carPosition() const { return car->transform().position(); }
  CarController* car = nullptr;
};

TEST_F(VehicleTest, DrivesOnItsWheelsBrakesAndTurnsTheWayItIsSteered) {
  groundAndCar();
  // Resting on four springs, upright, its body clear of the ground.
  for (const WheelState& w : car->wheelStates()) EXPECT_TRUE(w.grounded);
  EXPECT_NEAR(carPosition().y, 0.f, 0.15f);
  EXPECT_GT(car->transform().up().y, 0.99f);

  // The axis stays at 1 through the steps that follow, until it is set to another value.
  engine.input().setAxis("Vertical", 1.f);
  stepSeconds(3.0);
  EXPECT_GT(car->forwardSpeed(), 6.f);
  EXPECT_GT(carPosition().z, 8.f);
  EXPECT_NEAR(carPosition().x, 0.f, 0.3f);
  EXPECT_NE(car->wheelStates()[2].spin, 0.f);  // the drawn wheels turn
  const glm::quat wheelPose = car->wheels[2]->transform().localRotation();

  // Steered right, it heads off to its right (+x) and the front wheels show it.
  engine.input().setAxis("Horizontal", 1.f);
  stepSeconds(1.5);
  EXPECT_GT(car->transform().forward().x, 0.3f);
  EXPECT_GT(car->wheelStates()[0].steer, 0.f);
  EXPECT_NE(car->wheels[2]->transform().localRotation(), wheelPose);
  // At speed the wheels turn less far than at rest.
  EXPECT_LT(car->wheelStates()[0].steer, glm::radians(car->maxSteerAngle) - 0.01f);

  // Pulling back brakes to a stop before it reverses.
  engine.input().setAxis("Horizontal", 0.f);
  engine.input().setAxis("Vertical", -1.f);
  stepSeconds(0.5);
  // Half a second in, the car is still rolling forward, so pulling back has to count as brake and
  // not as reverse throttle. Three seconds later the speed must be negative: it has stopped and
  // backed up.
  EXPECT_EQ(car->throttle, 0.f);
  EXPECT_GT(car->braking, 0.f);
  stepSeconds(3.0);
  EXPECT_LT(car->forwardSpeed(), 0.f);
  EXPECT_GT(car->transform().up().y, 0.95f);
}

TEST_F(VehicleTest, IdleCarRollsOutAndADisabledOneStandsBraked) {
  groundAndCar();
  engine.input().setButton("CarAccelerate", true);
  stepSeconds(2.0);
  engine.input().setButton("CarAccelerate", false);
  const float rolling = car->forwardSpeed();
  // An assertion, since the limits below are relative to this speed: a car that hardly moved would
  // make them meaningless.
  ASSERT_GT(rolling, 4.f);
  stepSeconds(1.0);
  EXPECT_LT(car->forwardSpeed(), rolling - 0.8f);  // slows without a brake
  EXPECT_GT(car->forwardSpeed(), 0.5f);

  car->setEnabled(false);
  stepSeconds(2.0);
  EXPECT_NEAR(car->forwardSpeed(), 0.f, 0.05f);
  // Full throttle on a disabled controller must have no effect; the car stays held.
  engine.input().setAxis("Vertical", 1.f);
  stepSeconds(1.0);
  EXPECT_NEAR(car->forwardSpeed(), 0.f, 0.05f);
}

TEST_F(VehicleTest, KinematicCarStaysAndDrivesOnceMadeDynamic) {
  loadScene([&](Scene& s) {
    boxAt(s, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    car = &carAt(s, "Car", {0, 0, 0});
    car->object().getComponent<RigidBody>()->isKinematic = true;
  });
  engine.input().setAxis("Vertical", 1.f);
  stepSeconds(1.0);
  // Exact equality is intended: a kinematic body must not be shifted at all, not even by gravity
  // or its springs, although the throttle is held.
  EXPECT_EQ(carPosition(), glm::vec3(0.f));
  // The axis is still at 1 from before, so the car should pull away without new input.
  car->object().getComponent<RigidBody>()->isKinematic = false;
  stepSeconds(2.0);
  EXPECT_GT(carPosition().z, 2.f);
  // Drag set on the way (as getting out does) keeps the car on its wheels.
  car->object().getComponent<RigidBody>()->drag = 5.f;
  stepSeconds(1.0);
  for (const WheelState& w : car->wheelStates()) EXPECT_TRUE(w.grounded);
}

TEST_F(VehicleTest, DriverAxesTakeTheCarIntoACheckpointTrigger) {
  TriggerLog* checkpoint = nullptr;
  loadScene([&](Scene& s) {
    boxAt(s, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    car = &carAt(s, "Car", {0, 0.1f, 0});
    checkpoint = &boxAt(s, "Checkpoint", {12, 1, 25}, {4, 2, 4}, true).addComponent<TriggerLog>();
  });
  // Steer at the checkpoint as a player would, from where the car is.
  for (int frame = 0; frame < 60 * 15 && checkpoint->events.empty(); ++frame) {
    // Turns the offset to the checkpoint into the car's own frame, where a positive x means that
    // the target lies to the right. At the start x is 12, and 12 * 0.3 = 3.6 is clamped to full
    // right; within about 3.3 m to the side the steering eases off in proportion.
    const glm::vec3 local = glm::inverse(car->transform().rotation()) *
                            (checkpoint->transform().position() - carPosition());
    engine.input().setAxis("Horizontal", std::clamp(local.x * 0.3f, -1.f, 1.f));
    engine.input().setAxis("Vertical", car->forwardSpeed() < 6.f ? 1.f : 0.f);
    stepFrames(1);
  }
  // Must stop the test here, as front() on an empty vector is undefined.
  ASSERT_FALSE(checkpoint->events.empty());
  EXPECT_EQ(checkpoint->events.front(), "enter Car");
}

TEST_F(VehicleTest, ComputerCarCompletesItsRouteAndStopsAtTheEnd) {
  CarAIControl* driver = nullptr;
  loadScene([&](Scene& s) {
    boxAt(s, "Ground", {0, -0.5f, 0}, {400, 1, 400});
    car = &carAt(s, "Taxi", {0, 0.1f, 0});
    SceneObject& routeObject = s.createObject("Route");
    CarRoute& route = routeObject.addComponent<CarRoute>();
    // A straight, a right-angle turn, another straight.
    for (const glm::vec3 p :
         {glm::vec3(0, 0, 20), glm::vec3(0, 0, 40), glm::vec3(20, 0, 40), glm::vec3(40, 0, 40)}) {
      // The waypoints all share one name, so names cannot tell them apart; they are created and
      // parented in driving order.
      SceneObject& w = s.createObject("W");
      w.transform().setPosition(p);
      w.setParent(&routeObject);
    }
    driver = &car->object().addComponent<CarAIControl>();
    driver->waypointsContainer = &route;
  });
  // throughCorner starts far above any expected speed. If the car never comes within 4 m of the
  // corner at (0, 40), it stays at 100 and the check against cornerSpeed fails, so cutting the
  // corner widely does not pass.
  float fastest = 0.f, throughCorner = 100.f;
  // At most 2400 frames, so a car that gets stuck ends in a failed assertion and not in an endless
  // loop.
  for (int frame = 0; frame < 60 * 40 && !driver->arrived; ++frame) {
    stepFrames(1);
    fastest = std::max(fastest, car->forwardSpeed());
    const glm::vec3 p = carPosition();
    if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, 40)) < 4.f)
      throughCorner = std::min(throughCorner, car->forwardSpeed());
  }
  ASSERT_TRUE(driver->arrived);
  // Nothing here clears the flag, so the driver component has to take the car over from the
  // player's input.
  EXPECT_FALSE(car->userControlled);
  EXPECT_GT(fastest, driver->speed - 1.5f);
  EXPECT_LT(throughCorner, driver->cornerSpeed + 1.5f);
  stepSeconds(3.0);
  EXPECT_NEAR(car->forwardSpeed(), 0.f, 0.1f);
  EXPECT_LT(glm::distance(carPosition(), glm::vec3(40, 0, 40)), 3.f);
}

}  // namespace
}  // namespace hs::testing
