// Computer cars put on their routes by a placing marker as their level zone comes to life.

#include <gtest/gtest.h>

#include "actors/take_position.h"
#include "actors_scene.h"
#include "platform/vehicle/car_ai_control.h"
#include "platform/vehicle/car_controller.h"

namespace hs::testing {
namespace {

// Checks the hand-over from a placing marker to a car's computer driver. The scene is built with
// the zone off, so nothing is placed until a test switches the zone on; that one call moves the
// car from its parking spot to the marker, gives the driver its route and, if asked, enables it.
// The tests read those results at once and then let time pass, so placement and driving are
// checked separately.
class PlacedCarTest : public ActorsTest {
 protected:
  // A parked car far from its marker, with its computer driver switched off, and a level
  // zone (inactive) whose marker places it on a route running north.
  void scene(bool startAtOnce) {
    loadScene([&](Scene& s) {
      addGround(s, {200.f, 1.f, 200.f});
      car = &s.createObject("Taxi");
      car->transform().setPosition({60.f, 0.1f, 60.f});
      RigidBody& body = car->addComponent<RigidBody>();
      body.mass = 1200.f;
      BoxCollider& box = car->addComponent<BoxCollider>();
      box.size = {1.8f, 1.1f, 4.2f};
      box.center = {0.f, 0.95f, 0.f};
      CarController& controller = car->addComponent<CarController>();
      for (int i = 0; i < 4; ++i)
        controller.wheels.emplace_back(&s.createObject("Wheel" + std::to_string(i), car));
      driver = &car->addComponent<CarAIControl>();
      driver->setEnabled(false);
      SceneObject& routeObject = s.createObject("Route");
      for (const float z : {20.f, 40.f}) addMarker(s, "Waypoint", {0.f, 0.f, z}, &routeObject);
      route = &routeObject.addComponent<CarRoute>();

      zone = &s.createObject("Level");
      // Off before the marker is added, so that its fields are filled in before it can act.
      zone->setActive(false);
      TakePosition& place =
          addMarker(s, "TaxiRank", {0.f, 0.1f, 0.f}, zone).addComponent<TakePosition>();
      place.Obj = car;
      place.aICar = true;
      place.aICarStart = startAtOnce;
      place.waypointsContainer = &routeObject;
    });
  }
  SceneObject *car = nullptr, *zone = nullptr;
  CarAIControl* driver = nullptr;
  CarRoute* route = nullptr;
};

TEST_F(PlacedCarTest, TheMarkerPutsTheCarOnItsRouteAndStartsItDriving) {
  scene(true);
  zone->setActive(true);
  // No frame has been stepped yet: the marker does its work inside the call that activates the
  // zone.
  EXPECT_LT(glm::distance(car->transform().position(), glm::vec3(0.f, 0.1f, 0.f)), 1e-3f);
  EXPECT_EQ(driver->waypointsContainer.get(), route);
  EXPECT_TRUE(driver->enabled());
  stepSeconds(12.0);
  EXPECT_TRUE(driver->arrived);
  // The route ends at z = 40, so being within 3 m of it after 12 s takes an average of about 3 m/s
  // or more.
  EXPECT_LT(horizontalDistance(car->transform().position(), {0.f, 0.f, 40.f}), 3.f);
}

TEST_F(PlacedCarTest, WithoutTheStartTheCarWaitsOnItsRouteUntilItsDriverIsSwitchedOn) {
  scene(false);
  zone->setActive(true);
  EXPECT_EQ(driver->waypointsContainer.get(), route);
  EXPECT_FALSE(driver->enabled());
  stepSeconds(2.0);
  // The route is set but the driver is off, so no more than a little settling is allowed.
  EXPECT_LT(horizontalDistance(car->transform().position(), {0.f, 0.f, 0.f}), 0.2f);
  driver->setEnabled(true);
  stepSeconds(12.0);
  EXPECT_TRUE(driver->arrived);
}

}  // namespace
}  // namespace hs::testing
