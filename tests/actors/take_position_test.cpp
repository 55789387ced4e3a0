// Markers that place a character or a car as their level zone comes to life, and markers that
// spawn short-lived copies.

#include <gtest/gtest.h>

#include "actors/nav_mesh_test.h"
#include "actors/take_position.h"
#include "actors_scene.h"

namespace hs::testing {
namespace {

// Stands in for the car's computer driver: it is found by its route field.
class RouteDriverStandIn final : public Component {
  HS_COMPONENT(RouteDriverStandIn)
 public:
  Handle<SceneObject> waypointsContainer;
};
void RouteDriverStandIn::Reflect(Reflector<RouteDriverStandIn>& r) {
  r.field("waypointsContainer", &RouteDriverStandIn::waypointsContainer);
}
HS_DEFINE_COMPONENT(RouteDriverStandIn)

class TakePositionTest : public ActorsTest {
 protected:
  // An inactive zone holding the marker, so that placing happens as it is switched on.
  TakePosition& addMarkerIn(Scene& s, glm::vec3 at, float yaw) {
    zone = &s.createObject("Zone");
    zone->setActive(false);
    SceneObject& m = addMarker(s, "Marker", at, zone);
    m.transform().setEulerAngles({0.f, yaw, 0.f});
    return m.addComponent<TakePosition>();
  }
  SceneObject& addWalkerBot(Scene& s, const std::string& name) {
    SceneObject& bot = addBot(s, name, {0.f, 0.f, 0.f});
    // The walk script, the agent and the bot itself all start switched off, so whatever is on
    // later was switched on by the marker or by the test.
    bot.addComponent<NavMeshTest>().setEnabled(false);
    bot.getComponent<NavAgent>()->setEnabled(false);
    bot.setActive(false);
    return bot;
  }
  SceneObject* zone = nullptr;
};

TEST_F(TakePositionTest, PlacesACharacterAndSendsItRunningOnce) {
  SceneObject *bot = nullptr, *goal = nullptr;
  TakePosition* place = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    bot = &addWalkerBot(s, "Nurse");
    goal = &addMarker(s, "Goal", {3.f, 0.f, 4.f});
    place = &addMarkerIn(s, {-2.f, 0.f, 1.f}, 90.f);
    place->Obj = bot;
    place->meshOn = true;
    place->run = true;
    place->runSpeed = 5.f;
    place->Destination = goal;
  });
  zone->setActive(true);
  // Activation and placement happen inside the zone's setActive; the walk is checked only after a
  // frame.
  EXPECT_TRUE(bot->activeSelf());
  EXPECT_NEAR(glm::distance(bot->transform().position(), glm::vec3(-2.f, 0.f, 1.f)), 0.f, 1e-4f);
  stepFrames(1);
  NavMeshTest& walk = *bot->getComponent<NavMeshTest>();
  EXPECT_TRUE(walk.enabled());
  EXPECT_TRUE(walk.run);
  EXPECT_EQ(walk.Destination.get(), goal);
  EXPECT_EQ(bot->getComponent<NavAgent>()->speed, 5.f);
  EXPECT_FALSE(place->enabled()) << "it acts once";
  // The goal is about 5.8 units away, some 1.2 s at speed 5, so 3 s leaves time to set off and
  // stop.
  stepSeconds(3.0);
  EXPECT_LT(horizontalDistance(bot->transform().position(), goal->transform().position()), 0.5f);
}

TEST_F(TakePositionTest, SeatsACharacterThatIsNotToWalk) {
  SceneObject* bot = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    bot = &addWalkerBot(s, "Patient");
    // Switched on first, so that finding it off afterwards is the marker's doing.
    bot->getComponent<NavAgent>()->setEnabled(true);
    // The seat is 0.45 above the ground; a character still held by its agent could be pulled down
    // to the floor, which the height check below would catch.
    TakePosition& place = addMarkerIn(s, {1.f, 0.45f, 1.f}, 0.f);
    place.Obj = bot;
    place.sit = true;
    place.sitAnimation = "sit";
  });
  zone->setActive(true);
  stepFrames(2);
  AnimationController& animator = *bot->getComponent<AnimationController>();
  EXPECT_TRUE(animator.GetBool("sit"));
  EXPECT_EQ(animator.state, "sit");
  EXPECT_FALSE(bot->getComponent<NavAgent>()->enabled());
  EXPECT_FALSE(bot->getComponent<NavMeshTest>()->enabled());
  EXPECT_NEAR(bot->transform().position().y, 0.45f, 1e-4f) << "left on its seat, not walked";
}

TEST_F(TakePositionTest, HandsACarItsRouteAndStartsTheDriverOnlyWhenAsked) {
  for (const bool start : {false, true}) {
    SceneObject *car = nullptr, *route = nullptr;
    loadScene([&](Scene& s) {
      car = &s.createObject("Car");  // no navigation agent: it is only placed
      // Disabled at first, so that it ends up enabled only in the pass that asks for a start.
      car->addComponent<RouteDriverStandIn>().setEnabled(false);
      route = &addMarker(s, "Route", {});
      TakePosition& place = addMarkerIn(s, {5.f, 0.f, 5.f}, 180.f);
      place.Obj = car;
      place.aICar = true;
      place.aICarStart = start;
      place.waypointsContainer = route;
    });
    zone->setActive(true);
    stepFrames(1);
    const RouteDriverStandIn& driver = *car->getComponent<RouteDriverStandIn>();
    EXPECT_EQ(driver.waypointsContainer.get(), route);
    EXPECT_EQ(driver.enabled(), start);
    EXPECT_NEAR(car->transform().position().x, 5.f, 1e-4f);
  }

  // A car without any component that has the route field cannot be handed a route, which is a
  // content error.
  errorsExpected = true;
  loadScene([&](Scene& s) {
    SceneObject& car = s.createObject("Car");
    TakePosition& place = addMarkerIn(s, {}, 0.f);
    place.Obj = &car;
    place.aICar = true;
  });
  zone->setActive(true);
  // Counted rather than merely looked for, so that a complaint repeated during activation would
  // fail too.
  int complaints = 0;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Error && line.text.find("no computer driver") != std::string::npos)
      ++complaints;
  EXPECT_EQ(complaints, 1);
}

TEST_F(TakePositionTest, SpawnsAStillCopyAtEachMarkerForItsLifetime) {
  SceneObject* figure = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    figure = &addWalkerBot(s, "Extra");
    // The original has its agent on and is itself inactive, while the copies must be the reverse:
    // active, with agent and walk script off, so that they stand still.
    figure->getComponent<NavAgent>()->setEnabled(true);
    TakePosition& place = addMarkerIn(s, {}, 0.f);
    place.instantiate = true;
    place.instantiateObject = figure;
    place.waitTime = 1.f;
    place.instantiatePosition = {&addMarker(s, "A", {2.f, 0.f, 0.f}),
                                 &addMarker(s, "B", {-2.f, 0.f, 3.f})};
  });
  zone->setActive(true);
  stepFrames(1);
  std::vector<SceneObject*> copies = engine.findAll("Extra");
  // Two copies plus the original, which findAll returns although it is inactive.
  ASSERT_EQ(copies.size(), 3u);
  std::vector<glm::vec3> at;
  for (SceneObject* copy : copies) {
    if (copy == figure) continue;
    // Rounded to whole units so that the list can be compared exactly. The order counts as well:
    // copies must follow the order of the markers.
    at.push_back(glm::round(copy->transform().position()));
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(copy->getComponent<NavAgent>()->enabled());
    EXPECT_FALSE(copy->getComponent<NavMeshTest>()->enabled());
  }
  EXPECT_EQ(at, (std::vector<glm::vec3>{{2.f, 0.f, 0.f}, {-2.f, 0.f, 3.f}}));
  // Together with the frame already stepped this passes the 1 s lifetime, so only the original is
  // left.
  stepSeconds(1.1);
  EXPECT_EQ(engine.findAll("Extra").size(), 1u);
}

}  // namespace
}  // namespace hs::testing
