// The cars workload: the family car driven in a circle and 8 computer cars going round a
// square route on a flat ground, headless, one fixed step per 1/60 s frame.

#include <fmt/format.h>

#include <string>

#include "harness.h"
#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"
#include "platform/vehicle/car_ai_control.h"
#include "platform/vehicle/car_controller.h"

namespace hs::bench {
namespace {

// Times frames of a scene with nine cars on a flat ground and checks that the family car really
// drives. main takes the frame counts out of the arguments into g_frames, runs the workload
// through Google Benchmark and prints the median against a 200 us budget. The workload builds the
// scene, sets the family car's controls, steps the untimed warm-up and then times the measured
// frames. The car's final speed goes back to main as a counter, and a first run that ends below 1
// m/s makes the program return 1.
FrameCounts g_frames;
constexpr int kComputerCars = 8;

// The collider is centred 0.95 above the car's origin and is 1.1 high, so it spans heights 0.4 to
// 1.5 and leaves the space below it free for the wheels.
CarController& carAt(Scene& s, const std::string& name, const glm::vec3& position) {
  SceneObject& car = s.createObject(name);
  car.transform().setPosition(position);
  RigidBody& body = car.addComponent<RigidBody>();
  body.mass = 1200.f;
  BoxCollider& box = car.addComponent<BoxCollider>();
  box.size = {1.8f, 1.1f, 4.2f};
  box.center = {0, 0.95f, 0};
  CarController& controller = car.addComponent<CarController>();
  for (int i = 0; i < 4; ++i) {
    SceneObject& wheel = s.createObject(name + " wheel");
    wheel.setParent(&car, false);
    controller.wheels.emplace_back(&wheel);
  }
  return controller;
}

void cars(benchmark::State& state) {
  Engine engine;
  PhysicsWorld::install(engine);
  CarController* family = nullptr;
  std::vector<CarAIControl*> drivers;
  const bool loaded = loadScene(engine, [&](Scene& s) {
    SceneObject& ground = s.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {400, 1, 400};
    family = &carAt(s, "Family car", {-60, 0.1f, 0});
    family->userControlled = false;
    for (int i = 0; i < kComputerCars; ++i) {
      // Each car has its own square, side by side, so they never meet.
      const glm::vec3 corner(-40.f + 12.f * i, 0, -40.f);
      // Squares are 12 apart and 8 wide, which leaves a gap of 4: route 0 covers x from -40 to -32
      // and route 1 starts at -28.
      SceneObject& routeObject = s.createObject(fmt::format("Route {}", i));
      CarRoute& route = routeObject.addComponent<CarRoute>();
      for (const glm::vec3 p :
           {glm::vec3(0, 0, 60), glm::vec3(8, 0, 60), glm::vec3(8, 0, 0), glm::vec3(0, 0, 0)}) {
        SceneObject& w = s.createObject("Waypoint");
        w.transform().setPosition(corner + p);
        w.setParent(&routeObject);
      }
      // The car starts 2 along the side that leads from the fourth waypoint to the first.
      CarController& car = carAt(s, fmt::format("Car {}", i), corner + glm::vec3(0, 0.1f, 2));
      CarAIControl& driver = car.object().addComponent<CarAIControl>();
      driver.waypointsContainer = &route;
      driver.loop = true;
      drivers.push_back(&driver);
    }
  });
  if (!loaded) return state.SkipWithError("scene did not load");
  // Set once before the warm-up and left alone after it, so the car keeps the same turn through
  // the measured frames.
  family->throttle = 0.6f;
  family->steering = 0.4f;
  stepFrames(engine, g_frames.warmup);
  timedFrames(state, engine);
  state.counters["familySpeed"] = family->forwardSpeed();
  Log::drain();
}

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  using namespace hs::bench;
  g_frames = takeFrameFlags(argc, argv);
  hs::Log::setEcho(false);
  hs::registerPlatformTypes();

  addWorkload("cars", g_frames.measured, cars);
  SummaryReporter reporter;
  bool ok = runWorkloads(argc, argv, reporter);
  const std::string note = runNote(g_frames);
  if (const auto& runs = reporter.runs("cars"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    const double speed = runs[0].counters.at("familySpeed");
    fmt::print("cars: mean per frame {} us ({}); sanity family car at {:.1f} m/s{}\n", figures(t),
               note, speed, verdict(t.median, 200, "us"));
    summaryRow("cars, the family car and 8 computer cars", t.median, "us", 200);
    if (speed < 1.0) {
      fmt::print("  SANITY FAILED: the family car is not driving\n");
      ok = false;
    }
  }
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
