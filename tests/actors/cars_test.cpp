// The car zones of a level in the game scene: getting in and out, the ride the computer drives,
// the follow-the-car task and its end-of-route zone, the owned car and the per-level car set-up.

#include <gtest/gtest.h>

#include "../game/game_scene.h"
#include "actors/car_ai.h"
#include "actors/car_enable_disable.h"
#include "actors/car_follow.h"
#include "actors/car_info.h"
#include "actors/car_manager.h"
#include "game/level_scripting/checkpoint.h"
#include "platform/animation/animation_controller.h"
#include "platform/material/material.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/vehicle/car_ai_control.h"

namespace hs::testing {
namespace {

// Builds a game scene around the car pieces a test adds and reads the outcome through driving()
// and walking(). Positions are set directly and time is stepped by hand, so each expectation
// belongs to a known moment after the zone was entered.
class CarsTest : public GameTest {
 protected:
  // Level 0 of a one-level game scene, played on foot; `extra` adds the level's car pieces.
  void play(const std::function<void(Scene&)>& extra, int level = 0) {
    // A test may call play() several times, so what an earlier run left in the persistent scene is
    // removed first.
    for (SceneObject* root : engine.persistentScene().roots()) Lifecycle::destroyNow(*root);
    settings().setInt("Level", level);
    loadScene(
        [&](Scene& s) {
          // An index needs one more level than its value: level 3 builds four. `g` is filled
          // before `extra` runs, so the added pieces can refer to its car, canvas and player.
          g = buildGameScene(s, plainLevels(level + 1));
          g.mom.object->setTag("Player");
          g.mom.object->getComponent<PlayerManager>()->mainCamera =
              g.mainCamera->getComponent<Camera>();
          extra(s);
        },
        "MainScene");
    stepFrames(1);
    started = engine.time().time();
    pressOk();
  }
  // A trigger cube with sides of 2: centred at height 1 it spans heights 0 to 2, where a character
  // standing on the ground meets it. The arrow is its first child, which is how the tests find it.
  SceneObject& zoneAt(Scene& s, const std::string& name, glm::vec3 at) {
    SceneObject& zone = s.createObject(name);
    zone.transform().setPosition(at);
    BoxCollider& box = zone.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2.f, 2.f, 2.f};
    s.createObject("Arrow", &zone);
    return zone;
  }
  // She is placed rather than walked; the frames after it let the trigger notice her entering or
  // leaving.
  void walkMomTo(glm::vec3 at) {
    g.mom.object->transform().setPosition(at);
    stepFrames(2);
  }
  SceneObject* mom() const { return g.mom.object; }
  // Being at the wheel takes all of these together: the level manager's flag, the car's
  // controller, its on-screen controls, and the car camera in place of the main one.
  bool driving() const {
    return g.gm->levelManager->car && g.car->getComponent<CarController>()->enabled() &&
           g.carControls->enabled() && g.carCamera->activeSelf() && !g.mainCamera->activeSelf();
  }
  // The counterpart of driving(), read from the scene only; the level manager's car flag is
  // checked separately where it matters.
  bool walking() const {
    return mom()->activeSelf() && g.mainCamera->activeSelf() && !g.carCamera->activeSelf() &&
           g.joystick->activeSelf() && !g.carControls->enabled();
  }
  RigidBody& carBody() const { return *g.car->getComponent<RigidBody>(); }
};

// Follows both hand-overs step by step. Getting in is complete just after 1 s, the next checkpoint
// appears by about 1.5 s and the zone is gone by about 2.1 s; the odd 0.05 s in the steps keeps
// each check clear of the moment itself.
TEST_F(CarsTest, GettingInDrivesTheCarAndGettingOutPutsHerOnThePavement) {
  // Handles rather than pointers, because the zones destroy themselves and a handle can still be
  // tested afterwards.
  Handle<SceneObject> inZone, outZone;
  SceneObject *lane = nullptr, *market = nullptr, *pavement = nullptr, *basket = nullptr;
  SceneObject* sign = nullptr;
  CarEnableDisable *in = nullptr, *out = nullptr;
  play([&](Scene& s) {
    lane = &hidden(s, "LaneCheckpoint");
    market = &hidden(s, "MarketZone");
    basket = &hidden(s, "Basket");
    sign = &s.createObject("ParkingSign");
    pavement = &s.createObject("Pavement");
    // Well away from the Park zone at (-6, 1, -6), so the position check at the end shows she was
    // put at playerPosition and not at the zone.
    pavement->transform().setPosition({-4.f, 0.f, 3.f});
    pavement->transform().setEulerAngles({0.f, 180.f, 0.f});
    SceneObject& zone = zoneAt(s, "GetIn", {6.f, 1.f, 6.f});
    inZone = &zone;
    in = &zone.addComponent<CarEnableDisable>();
    in->carOn = true;
    in->car = g.car;
    in->nextCheckpoint = {lane};
    SceneObject& park = zoneAt(s, "Park", {-6.f, 1.f, -6.f});
    outZone = &park;
    out = &park.addComponent<CarEnableDisable>();
    out->carOff = true;
    out->playerPosition = pavement;
    out->NextCheckPoint = market;
    out->OnItems = {basket};
    out->OffItems = {sign};
  });
  ASSERT_TRUE(walking());

  walkMomTo({6.f, 0.f, 6.f});
  EXPECT_FALSE(inZone->transform().children().front()->object().activeSelf()) << "arrow hidden";
  stepSeconds(1.05);
  EXPECT_TRUE(driving());
  EXPECT_FALSE(mom()->activeSelf());
  EXPECT_FALSE(carBody().isKinematic);
  EXPECT_FLOAT_EQ(carBody().drag, 0.05f);
  EXPECT_EQ(g.carCamera->getComponent<CarCamera>()->car.get(), g.car);
  EXPECT_EQ(g.map->getComponent<Minimap>()->target.get(), g.car);
  // Checked before the next wait to show that the checkpoint comes after the car is handed over,
  // not together with it.
  EXPECT_FALSE(lane->activeSelf());
  stepSeconds(0.5);
  EXPECT_TRUE(lane->activeSelf()) << "the level's next checkpoint";
  stepSeconds(0.55);
  EXPECT_FALSE(inZone) << "a zone hands over once";

  // Called directly, so the car need not be driven to the zone. The brake drag and the item
  // switches take effect within the call; the rest follows over time.
  out->ActionFun();
  EXPECT_FLOAT_EQ(carBody().drag, 5.f);
  EXPECT_TRUE(basket->activeSelf());
  EXPECT_FALSE(sign->activeSelf());
  stepFrames(1);
  EXPECT_FALSE(g.gm->levelManager->car);
  EXPECT_FALSE(g.car->getComponent<CarController>()->enabled());
  // The body is still dynamic here, so the raised drag can slow the car; it turns kinematic only
  // within the next 0.25 s.
  EXPECT_FALSE(carBody().isKinematic);
  stepSeconds(0.25);
  EXPECT_TRUE(carBody().isKinematic);
  // She must stay hidden until the car has been fixed in place, and appears about a second after
  // the call.
  EXPECT_FALSE(mom()->activeSelf());
  stepSeconds(0.8);
  EXPECT_TRUE(walking());
  EXPECT_LT(glm::distance(mom()->transform().position(), pavement->transform().position()), 1e-3f);
  EXPECT_TRUE(mom()->getComponent<PlayerMove>()->enabled());
  EXPECT_TRUE(market->activeSelf());
  stepFrames(1);
  EXPECT_FALSE(outZone);
}

// Enters and leaves three times before pressing, so that repeated entries which piled up work on
// the button would show. One press must give one hand-over, and the button must stay harmless
// after the zone is gone.
TEST_F(CarsTest, TheActionButtonHandsOverOncePressedHoweverOftenSheWalksIn) {
  Handle<SceneObject> zone;
  Button* getIn = nullptr;
  SceneObject* lane = nullptr;
  play([&](Scene& s) {
    lane = &hidden(s, "LaneCheckpoint");
    getIn = &hidden(s, "GetInButton", g.mainCanvas).addComponent<Button>();
    SceneObject& z = zoneAt(s, "GetIn", {6.f, 1.f, 6.f});
    zone = &z;
    auto& handOver = z.addComponent<CarEnableDisable>();
    handOver.carOn = true;
    handOver.ActionButton = getIn;
    handOver.nextCheckpoint = {lane};
  });
  for (int visit = 0; visit < 3; ++visit) {
    walkMomTo({6.f, 0.f, 6.f});
    EXPECT_TRUE(getIn->object().activeSelf());
    walkMomTo({0.f, 0.f, 0.f});
    EXPECT_FALSE(getIn->object().activeSelf()) << "leaving hides the button";
  }
  // Longer than the second or so an automatic hand-over takes, so the car would be hers by now if
  // walking in had been enough.
  stepSeconds(2.0);
  EXPECT_FALSE(g.gm->levelManager->car) << "nothing happens before the press";

  walkMomTo({6.f, 0.f, 6.f});
  // Asserted because everything after it depends on the press having been accepted.
  ASSERT_TRUE(getIn->click());
  EXPECT_FALSE(getIn->object().activeSelf());
  EXPECT_FALSE(g.joystick->activeSelf());
  stepSeconds(2.1);
  EXPECT_TRUE(driving());
  EXPECT_FALSE(zone);
  // The button outlives the zone and no longer runs a hand-over.
  getIn->object().setActive(true);
  getIn->click();
  stepSeconds(2.0);
  EXPECT_TRUE(lane->activeSelf());
}

// The sister has a collider of her own and can set off the trigger, so only her tag tells her from
// the player.
TEST_F(CarsTest, OnlyThePlayerStartsAHandOver) {
  SceneObject* sister = nullptr;
  Handle<SceneObject> zone;
  play([&](Scene& s) {
    sister = &s.createObject("Sister");
    sister->setTag("OtherPlayers");
    sister->transform().setPosition({0.f, 0.f, -8.f});
    sister->addComponent<CharacterController>().center = {0.f, 1.f, 0.f};
    SceneObject& z = zoneAt(s, "GetIn", {6.f, 1.f, 6.f});
    zone = &z;
    z.addComponent<CarEnableDisable>().carOn = true;
  });
  sister->transform().setPosition({6.f, 0.f, 6.f});
  // Outlasts a whole hand-over, about 2.1 s from entry to the zone's removal, so a late start
  // would be caught too.
  stepSeconds(3.0);
  EXPECT_TRUE(zone);
  EXPECT_FALSE(g.gm->levelManager->car);
  EXPECT_TRUE(mom()->activeSelf());
}

// The passenger's version of the hand-over: she is hidden but the main camera stays on and follows
// the taxi, and the level manager's car flag stays unset. The second zone must undo all of that
// and stop the taxi's wheels.
TEST_F(CarsTest, ARideTheComputerDrivesHidesHerAndSetsHerDownAtTheEnd) {
  SceneObject *taxi = nullptr, *ride = nullptr, *home = nullptr, *frontDoor = nullptr;
  SceneObject* wheel = nullptr;
  CarEnableDisable *start = nullptr, *end = nullptr;
  Handle<SceneObject> startZone, endZone;
  play([&](Scene& s) {
    taxi = &s.createObject("Taxi");
    ride = &hidden(s, "Ride");
    frontDoor = &hidden(s, "FrontDoor");
    home = &s.createObject("Home");
    home->transform().setPosition({3.f, 0.f, -3.f});
    wheel = &s.createObject("Wheel", taxi);
    // The end zone is expected to switch this animation controller off, which stands for the taxi
    // having stopped.
    wheel->addComponent<AnimationController>();
    SceneObject& stop = zoneAt(s, "TaxiStop", {6.f, 1.f, 6.f});
    startZone = &stop;
    start = &stop.addComponent<CarEnableDisable>();
    start->autoCarOn = true;
    start->car = taxi;
    start->NextCheckPoint = ride;
    SceneObject& arrive = zoneAt(s, "Arrive", {-6.f, 1.f, -6.f});
    endZone = &arrive;
    end = &arrive.addComponent<CarEnableDisable>();
    end->autoCarOff = true;
    end->playerPosition = home;
    end->NextCheckPoint = frontDoor;
    end->wheel = {wheel};
  });
  walkMomTo({6.f, 0.f, 6.f});
  // Entering alone does not hide her; that comes with the delayed step about a second later.
  EXPECT_TRUE(mom()->activeSelf());
  stepSeconds(1.05);
  EXPECT_FALSE(mom()->activeSelf());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_FALSE(g.gm->levelManager->car) << "she rides, she does not drive";
  EXPECT_EQ(g.mainCamera->getComponent<OrbitCamera>()->target.get(), taxi) << "the ride is watched";
  stepSeconds(0.5);
  EXPECT_TRUE(ride->activeSelf());
  stepSeconds(0.55);
  EXPECT_FALSE(startZone);

  end->ActionFun();
  // The checkpoint after the ride opens within the call, unlike the one at the start, which waits
  // for the hand-over.
  EXPECT_TRUE(frontDoor->activeSelf());
  stepSeconds(1.05);
  EXPECT_TRUE(walking());
  EXPECT_LT(glm::distance(mom()->transform().position(), home->transform().position()), 1e-3f);
  EXPECT_EQ(g.map->getComponent<Minimap>()->target.get(), mom());
  EXPECT_FALSE(wheel->getComponent<AnimationController>()->enabled());
  EXPECT_FALSE(endZone);
}

// Sets up the task of following a bus, with the route's end zone. The bus moves only when a test
// places it, so each distance is exact.
class CarFollowTest : public CarsTest {
 protected:
  // The task is built inactive and switched on last, once its fields are set and the car is
  // active, because it picks its pursuer from the candidates active at that time.
  void follow(float minDistance, float maxDistance) {
    play([&](Scene& s) {
      bus = &s.createObject("Bus");
      // A kinematic body is not moved by gravity or contacts, so the bus stays where busAhead()
      // puts it.
      bus->addComponent<RigidBody>().isKinematic = true;
      bus->addComponent<BoxCollider>().size = {2.f, 2.f, 6.f};
      bus->addComponent<CarController>();
      SceneObject& route = s.createObject("BusRoute");
      s.createObject("SchoolGate", &route).transform().setPosition({-8.f, 0.f, -8.f});
      CarAIControl& driver = bus->addComponent<CarAIControl>();
      driver.waypointsContainer = &route.addComponent<CarRoute>();
      // The driver is off so that it does not steer the bus away; the test of the route's end
      // turns it on to see it switched off.
      driver.setEnabled(false);
      SceneObject& task = s.createObject("FollowTask");
      meter = &s.createObject("Meter", g.mainCanvas).addComponent<Image>();
      tutorial = &hidden(s, "Tutorial", g.popup);
      distancePanel = &hidden(s, "DistancePanel", g.mainCanvas);
      ok = &hidden(s, "TutorialOk", tutorial).addComponent<Button>();
      follower = &task.addComponent<CarFollow>();
      follower->carToFollow = bus;
      follower->follower = {g.mom.object, g.car};
      follower->distanceFill = meter;
      follower->minDistance = minDistance;
      follower->maxDistance = maxDistance;
      follower->waitTime = 2.f;
      follower->tutorial = tutorial;
      follower->carDistance = distancePanel;
      follower->tutorialOk = ok;
      task.setActive(false);
      SceneObject& routeEnd = zoneAt(s, "RouteEnd", {-8.f, 1.f, -8.f});
      end = &routeEnd.addComponent<CarAI>();
      end->car = bus;
      end->follow = true;
      end->followCheck = &task;
    });
    // She drives: the car is the active pursuer.
    g.car->setActive(true);
    follower->object().setActive(true);
    stepFrames(1);
  }
  // The bus `d` ahead of the pursuer, along x.
  void busAhead(float d) {
    // Measured from the pursuer's present position, so the distance is `d` even if the car has
    // settled or moved since the last call. The frame that follows lets the task read it.
    const glm::vec3 p = follower->player->transform().position();
    bus->transform().setPosition(p + glm::vec3(d, 0.f, 0.f));
    stepFrames(1);
  }
  SceneObject *bus = nullptr, *tutorial = nullptr, *distancePanel = nullptr;
  Image* meter = nullptr;
  Button* ok = nullptr;
  CarFollow* follower = nullptr;
  CarAI* end = nullptr;
};

// Between the limits the fill is (20 - distance) / (20 - 5): 12.5 gives 7.5 / 15 = 0.5, and 17
// gives 3 / 15 = 0.2. Closer than 5 it is full.
TEST_F(CarFollowTest, TheMeterFallsFromFullToEmptyBetweenTheLimitsAndHoldsOnThem) {
  follow(5.f, 20.f);
  EXPECT_EQ(follower->player.get(), g.car) << "the last active candidate";
  // The order of the cases matters, since exactly on a limit the meter keeps its last value: 20
  // reads 0.2 after 17, but 1 after 0.
  struct Case {
    float distance, fill;
  } const cases[] = {{2.f, 1.f},   {12.5f, 0.5f},    {5.f, 0.5f}, {17.f, 0.2f},
                     {20.f, 0.2f}, {5.01f, 0.9993f}, {0.f, 1.f},  {20.f, 1.f}};
  for (const Case& c : cases) {
    busAhead(c.distance);
    EXPECT_NEAR(meter->fillAmount(), c.fill, 1e-3f) << c.distance;
    EXPECT_FALSE(follower->fail);
    EXPECT_TRUE(follower->object().activeSelf()) << "exactly at the limit is not lost";
  }
}

TEST_F(CarFollowTest, FallingBehindFailsTheLevelAndTheRetryPanelComes) {
  follow(5.f, 20.f);
  // Just past the limit of 20, where the previous test shows that 20 itself still passes.
  busAhead(20.01f);
  EXPECT_FLOAT_EQ(meter->fillAmount(), 0.f);
  EXPECT_FALSE(follower->object().activeSelf());
  EXPECT_FALSE(follower->fail) << "cleared as the failure is handled";
  EXPECT_FALSE(g.carControls->enabled());
  // The retry panel comes about 2 s after the failure, so it is looked for only then.
  stepSeconds(2.1);
  EXPECT_TRUE(g.loose->activeInHierarchy());
}

// With waitTime at 2 s, the distance panel comes first, the tutorial half a second later, and its
// button within another second, when time stops. The bus is kept at 8, between the limits, so the
// task does not fail meanwhile.
TEST_F(CarFollowTest, TheTutorialHoldsTheGameUntilItsOk) {
  follow(5.f, 20.f);
  busAhead(8.f);
  stepSeconds(2.05);
  EXPECT_TRUE(distancePanel->activeSelf());
  EXPECT_FALSE(tutorial->activeSelf());
  stepSeconds(0.5);
  EXPECT_TRUE(tutorial->activeSelf());
  stepSeconds(1.0);
  EXPECT_TRUE(ok->object().activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 0.f);
  // Calls the handler itself, so this checks that the game resumes and not how the button is wired
  // to it.
  follower->HideTutorial();
  EXPECT_FALSE(tutorial->activeSelf());
  EXPECT_EQ(engine.time().timeScale(), 1.f);
}

TEST_F(CarFollowTest, KeepingUpToTheEndOfTheRouteWinsOnce) {
  follow(5.f, 20.f);
  busAhead(8.f);
  // Taken now because `end` removes itself when it fires, after which the pointer must not be
  // used; its object stays.
  SceneObject& routeEnd = end->object();
  bus->getComponent<CarAIControl>()->setEnabled(true);
  // Her car getting there first is not the bus arriving.
  end->OnTriggerEnter(*g.mom.object->getComponent<CharacterController>());
  EXPECT_TRUE(bus->getComponent<CarAIControl>()->enabled());
  EXPECT_TRUE(follower->object().activeSelf());
  // The bus arriving stops its driver, brakes both vehicles with different drags and closes the
  // follow task, all within this call.
  end->OnTriggerEnter(*bus->getComponent<BoxCollider>());
  EXPECT_FALSE(bus->getComponent<CarAIControl>()->enabled());
  EXPECT_FLOAT_EQ(bus->getComponent<RigidBody>()->drag, 5.f);
  EXPECT_FLOAT_EQ(carBody().drag, 6.f);
  EXPECT_FALSE(follower->object().activeSelf());
  EXPECT_EQ(routeEnd.getComponent<CarAI>(), nullptr) << "fires once";
  stepSeconds(3.0);
  EXPECT_FALSE(g.loose->activeInHierarchy());
  // Either panel counts as a win, so the test does not depend on how far the winning sequence has
  // got after 3 s.
  EXPECT_TRUE(g.prewin->activeInHierarchy() || g.win->activeInHierarchy());
}

// The failure comes first: 30 is beyond the limit of 20, so the arrival that follows must not turn
// a lost level into a won one.
TEST_F(CarFollowTest, ABusThatArrivesAfterThePlayerFellBehindWinsNothing) {
  follow(5.f, 20.f);
  busAhead(30.f);
  end->OnTriggerEnter(*bus->getComponent<BoxCollider>());
  stepSeconds(2.1);
  EXPECT_TRUE(g.loose->activeInHierarchy());
  EXPECT_FALSE(g.prewin->activeInHierarchy());
}

TEST_F(CarFollowTest, NoCarToFollowIsLoggedOnceAndFailsTheTask) {
  // The error is the point of this test, so it must not count as a failure when the log is checked
  // at the end.
  errorsExpected = true;
  follow(5.f, 20.f);
  // Discards what was logged during set-up, so the count below covers only the missing bus.
  Log::drain();
  bus->setActive(false);
  // Several frames, because an error repeated on each update would be counted more than once.
  stepFrames(5);
  int said = 0;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Error && line.text.find("carToFollow") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_FALSE(follower->object().activeSelf());
  stepSeconds(2.1);
  EXPECT_TRUE(g.loose->activeInHierarchy());
}

// Offers three models in two colours each, so the saved values 0 to 5 cover every pairing.
class OwnedCarTest : public CarsTest {
 protected:
  void placeOwned(int saved) {
    // Saved before the scene is loaded, because the car is placed while the scene starts.
    settings().setInt("Car", saved);
    play([&](Scene& s) {
      SceneObject& marker = s.createObject("CarSpot");
      spot = &marker;
      marker.transform().setPosition({4.f, 0.f, -4.f});
      marker.transform().setEulerAngles({0.f, 90.f, 0.f});
      gate = &s.createObject("Gate");
      gate->addComponent<Checkpoint>();
      info = &marker.addComponent<CarInfo>();
      info->CheckPoint = gate;
      info->carSit = true;
      for (int m = 0; m < 3; ++m) {
        SceneObject& model = hidden(s, "Model" + std::to_string(m));
        SceneObject& seat = hidden(s, "Seat", &model);
        CarInfo::Car entry;
        entry.carObject = &model;
        entry.carSit = &seat;
        entry.carRenderer = &model.addComponent<MeshRenderer>();
        for (int c = 0; c < 2; ++c) {
          Material& paint = s.createObject("Paint").addComponent<Material>();
          // The paint names its own place in the table: red is the model divided by 10 and green
          // is the colour. Model 2 in colour 1 is (0.2, 1, 0.5), so a wrong pick shows which entry
          // was used.
          paint.color = {float(m) / 10.f, float(c), 0.5f, 1.f};
          entry.carMaterial.emplace_back(&paint);
        }
        models.push_back(&model);
        info->car.push_back(entry);
      }
    });
  }
  CarInfo* info = nullptr;
  SceneObject *gate = nullptr, *spot = nullptr;
  std::vector<SceneObject*> models;
};

// The saved number is not simply the model plus three times the colour: 3 is model 1 and 4 is
// model 0, both in the second colour. The table spells out each pairing because saved games depend
// on it.
TEST_F(OwnedCarTest, TheSavedCarPicksItsModelAndColour) {
  struct Case {
    int saved, model, colour;
  } const cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 1, 1}, {4, 0, 1}, {5, 2, 1}};
  for (const Case& c : cases) {
    // placeOwned() appends to the list, and the pointers from the previous round belong to a scene
    // that has been replaced.
    models.clear();
    placeOwned(c.saved);
    SceneObject& model = *models[static_cast<size_t>(c.model)];
    EXPECT_EQ(g.gm->Car.get(), &model) << c.saved;
    EXPECT_TRUE(model.activeSelf());
    EXPECT_LT(glm::distance(model.transform().position(), glm::vec3(4.f, 0.f, -4.f)), 1e-4f);
    const Color colour = model.getComponent<MeshRenderer>()->color;
    EXPECT_FLOAT_EQ(colour.r, float(c.model) / 10.f) << c.saved;
    EXPECT_FLOAT_EQ(colour.g, float(c.colour)) << c.saved;
    // The seat is the model's only child, so the first one is the chosen car's own; the gate must
    // lead to that seat and not to another model's.
    SceneObject& seat = model.transform().children().front()->object();
    EXPECT_EQ(gate->getComponent<Checkpoint>()->nextCheckpoint.get(), &seat);
    EXPECT_TRUE(seat.activeSelf());
    EXPECT_EQ(spot->getComponent<CarInfo>(), nullptr) << "acts once";
  }
}

// 6 and -1 lie just outside the valid range of 0 to 5. The scene's own car must stay in place,
// with every model hidden and the gate leading nowhere.
TEST_F(OwnedCarTest, ASavedCarOutOfRangePlacesNone) {
  for (const int saved : {6, -1}) {
    models.clear();
    placeOwned(saved);
    EXPECT_EQ(g.gm->Car.get(), g.car) << saved;
    for (SceneObject* model : models) EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(gate->getComponent<Checkpoint>()->nextCheckpoint.get(), nullptr);
  }
}

// The set-up has entries for levels 0 and 1 only, while the level played has index 3.
TEST_F(CarsTest, ACarSetUpShorterThanTheLevelIndexIsLoggedAndLeftAsItIs) {
  MeshRenderer* body = nullptr;
  SceneObject* roofBox = nullptr;
  play(
      [&](Scene& s) {
        SceneObject& car = s.createObject("Van");
        body = &car.addComponent<MeshRenderer>();
        body->color = {0.1f, 0.2f, 0.3f, 1.f};
        roofBox = &hidden(s, "RoofBox");
        Material& red = s.createObject("Red").addComponent<Material>();
        red.color = {1.f, 0.f, 0.f, 1.f};
        CarManager& setUp = car.addComponent<CarManager>();
        setUp.carRenderer = body;
        setUp.carMaterial = {&red};
        setUp.material_Num = {0, 0};
        setUp.enableObjects.resize(2);
        // The roof box sits in the last entry, so falling back to that entry instead of skipping
        // would switch it on and be noticed. The red paint does the same for the material table.
        setUp.enableObjects[1].objects = {roofBox};
      },
      3);
  int warnings = 0;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Warning && line.text.find("level index 3") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 2) << "one for each table";
  // The starting colour differs from the only paint on offer, so an unchanged value shows that no
  // material was applied.
  EXPECT_EQ(body->color, (Color{0.1f, 0.2f, 0.3f, 1.f}));
  EXPECT_FALSE(roofBox->activeSelf());
}

}  // namespace
}  // namespace hs::testing
