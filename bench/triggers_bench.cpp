// The triggers workload: 200 trigger boxes in a 20 x 10 grid and 20 kinematic capsules shuttling
// along the rows at 10 m/s, headless, one fixed step per 1/60 s frame.

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "harness.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"

namespace hs::bench {
namespace {

// main fills this before the workload runs: triggers takes its warm-up length from it, and main
// scales the expected count by its measured frames.
FrameCounts g_frames;

constexpr int kRows = 20;
constexpr int kColumns = 10;
// In 600 frames a capsule covers 100 m, and one 44 m pass between the turning points meets ten
// boxes, so 20 capsules make about 20 * 10 * 100 / 44 = 454 entries, close to this figure.
constexpr double kExpectedEnters = 452;  // per 600 frames

// The counts run from the moment the scene loads, so a reader interested in a span of frames must
// take a difference.
class TriggerCounter final : public Component {
  HS_COMPONENT(TriggerCounter)
 public:
  int enters = 0;
  int exits = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
};
void TriggerCounter::Reflect(Reflector<TriggerCounter>&) {}
HS_DEFINE_COMPONENT(TriggerCounter)

class Shuttle final : public Component {
  HS_COMPONENT(Shuttle)
 public:
  float direction = 1.f;
  void FixedStep() override {
    glm::vec3 p = transform().localPosition();
    p.x += direction * 10.f * Engine::current().time().fixedDeltaTime();
    // The step that reaches a limit is still written below, and only the next one heads back. At
    // 1/6 m a step, a pass takes about 264 steps.
    if (p.x >= 40.f)
      direction = -1.f;
    else if (p.x <= -4.f)
      direction = 1.f;
    transform().setLocalPosition(p);
  }
};
void Shuttle::Reflect(Reflector<Shuttle>&) {}
HS_DEFINE_COMPONENT(Shuttle)

void triggers(benchmark::State& state) {
  Engine engine;
  PhysicsWorld::install(engine).setGravity({0, 0, 0});
  std::vector<TriggerCounter*> counters;
  const bool loaded = loadScene(engine, [&](Scene& s) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        SceneObject& o = s.createObject(fmt::format("Trigger {} {}", r, c));
        o.transform().setPosition({4.f * c, 0.f, 4.f * r});
        auto& box = o.addComponent<BoxCollider>();
        // Boxes 2 m wide stand 4 m apart, so a capsule of radius 0.5 leaves one box 1 m before it
        // touches the next.
        box.size = glm::vec3(2.f);
        box.isTrigger = true;
        counters.push_back(&o.addComponent<TriggerCounter>());
      }
    for (int r = 0; r < kRows; ++r) {
      SceneObject& o = s.createObject(fmt::format("Capsule {}", r));
      // Starts run from -4 in row 0 to 37.8 in row 19, inside the turning points; the stagger
      // spreads the crossings over many frames.
      o.transform().setPosition({-4.f + 2.2f * r, 0.f, 4.f * r});
      auto& capsule = o.addComponent<CapsuleCollider>();
      capsule.radius = 0.5f;
      capsule.height = 2.f;
      o.addComponent<RigidBody>().isKinematic = true;
      o.addComponent<Shuttle>().direction = r % 2 == 0 ? 1.f : -1.f;
    }
  });
  if (!loaded) return state.SkipWithError("scene did not load");
  stepFrames(engine, g_frames.warmup);
  auto total = [&](int TriggerCounter::*field) {
    int sum = 0;
    for (const TriggerCounter* c : counters) sum += c->*field;
    return sum;
  };
  // Taken after the warm-up, so that entries and exits made before the timed frames are subtracted
  // below.
  const int enters = total(&TriggerCounter::enters), exits = total(&TriggerCounter::exits);
  timedFrames(state, engine);
  state.counters["enters"] = total(&TriggerCounter::enters) - enters;
  state.counters["exits"] = total(&TriggerCounter::exits) - exits;
  Log::drain();
}

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  using namespace hs::bench;
  g_frames = takeFrameFlags(argc, argv);
  hs::Log::setEcho(false);
  hs::registerPlatformTypes();

  addWorkload("triggers", g_frames.measured, triggers);
  SummaryReporter reporter;
  bool ok = runWorkloads(argc, argv, reporter);
  const std::string note = runNote(g_frames);
  // A shorter run expects proportionally fewer: 300 frames give 226.
  const double expected = kExpectedEnters * g_frames.measured / 600.0;
  if (const auto& runs = reporter.runs("triggers"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    const double enters = runs[0].counters.at("enters"), exits = runs[0].counters.at("exits");
    fmt::print(
        "triggers: mean per frame {} us ({}); sanity enters={} exits={} (expected about {}, "
        "as many exits){}\n",
        figures(t), note, enters, exits, expected, verdict(t.median, 15, "us"));
    summaryRow("triggers, 200 boxes and 20 capsules", t.median, "us", 15);
    std::string mismatch;
    if (!sameInEveryRun(runs, "enters", enters, 0, &mismatch) ||
        !sameInEveryRun(runs, "exits", exits, 0, &mismatch)) {
      fmt::print("  runs differ: {}\n", mismatch);
      ok = false;
    }
    // With 600 frames, 430 to 474 entries pass. A capsule inside a box at the start or end of the
    // timing shifts entries against exits by one, hence the allowance of one per row.
    if (std::abs(enters - expected) > 0.05 * expected || std::abs(enters - exits) > kRows) {
      fmt::print("  SANITY FAILED: enters={} exits={}, expected about {}\n", enters, exits,
                 expected);
      ok = false;
    }
  }
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
