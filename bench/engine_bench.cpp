// The engine's standard workloads, headless, one fixed step per 1/60 s frame, as fast as the
// CPU allows. Prints one summary line per workload: min / median / max of three runs.

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "alloc_counter.h"
#include "harness.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/platform_types.h"

namespace hs::bench {
namespace {

// Measures the frame cost of an idle engine, of many component updates and of many waiting
// routines, then counts the allocations of a single routine. A workload builds its own Engine and
// scene, then uses Measured in a fixed order: the constructor steps the warm-up, run times the
// frames and report writes the counters. main compares those counters with values worked out from
// the frame count and prints a line and a summary row for each workload. A wrong counter makes the
// program return 1, while a missed budget is just printed. g_frames must be set before a workload
// runs, because Measured reads it.
FrameCounts g_frames;

constexpr int kDispatchObjects = 10000;
constexpr int kRoutineObjects = 1000;

// Sums the frame times it is given, so the total shows whether Update ran once per frame: 600
// frames of 1/60 s must give 10 s.
class Spinner final : public Component {
  HS_COMPONENT(Spinner)
 public:
  double acc = 0;
  void Update() override {
    acc += Engine::current().time().deltaTime();
    transform().rotateInParent({0, 1, 0}, 0.01f);
  }
};
void Spinner::Reflect(Reflector<Spinner>&) {}
HS_DEFINE_COMPONENT(Spinner)

class Ticker final : public Component {
  HS_COMPONENT(Ticker)
 public:
  int64_t count = 0;
  void OnStarted() override { startRoutine(tick()); }
  // Has no end: a pass waits half a second, which is 30 frames of 1/60 s, and counts one resume.
  // Over 600 frames a ticker therefore adds 20.
  Routine tick() {
    for (;;) {
      co_await WaitSeconds{0.5f};
      ++count;
    }
  }
};
void Ticker::Reflect(Reflector<Ticker>&) {}
HS_DEFINE_COMPONENT(Ticker)

class OneWait final : public Component {
  HS_COMPONENT(OneWait)
 public:
  // Set as the last step of once, so the caller that steps the engine can tell that the routine
  // ran to its end.
  bool finished = false;
  Routine once() {
    co_await WaitSeconds{0.5f};
    finished = true;
  }
};
void OneWait::Reflect(Reflector<OneWait>&) {}
HS_DEFINE_COMPONENT(OneWait)

// The measured frames of a run, after the warm-up: their count and their allocations, taken
// before the counters (which allocate) are written.
class Measured {
 public:
  // The baselines are read after the warm-up, so its frames and allocations stay out of the
  // differences that run takes.
  explicit Measured(Engine& engine) : engine_(engine) {
    stepFrames(engine, g_frames.warmup);
    frames_ = engine.time().frameCount();
    allocations_ = allocationCount();
  }
  void run(benchmark::State& state) {
    timedFrames(state, engine_);
    // Both fields hold the starting values until here and the differences afterwards, so run
    // belongs between construction and report and is meant for one call per object.
    allocations_ = allocationCount() - allocations_;
    frames_ = engine_.time().frameCount() - frames_;
  }
  void report(benchmark::State& state) const {
    state.counters["frames"] = static_cast<double>(frames_);
    state.counters["allocations"] = static_cast<double>(allocations_);
    Log::drain();
  }

 private:
  Engine& engine_;
  uint64_t frames_ = 0;
  uint64_t allocations_ = 0;
};

// An empty collision world built as the engine's own is. The engine's world skips its step while
// it holds nothing, so the step the workload counts is taken here, in the physics phase.
struct EmptyWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four members above. They must stay declared before it, so that
  // they are constructed first and destroyed last.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  int steps = 0;
  void step(float seconds) {
    // With 0 as the substep limit Bullet takes the whole time as one step instead of splitting it
    // into fixed ones. One call is then one step, and steps can be compared with the frame count.
    world.stepSimulation(seconds, 0, seconds);
    ++steps;
  }
};

// The frame of an empty scene with the game's services installed; `worldStep` adds the empty
// world's step.
void idleFrame(benchmark::State& state, bool worldStep) {
  Engine engine;
  installPlatformServices(engine);
  // The system added below captures this object by reference, so it must outlive the stepping of
  // frames.
  EmptyWorld empty;
  if (worldStep)
    engine.addSystem(FramePhase::Physics,
                     [&] { empty.step(Engine::current().time().fixedDeltaTime()); });
  if (!loadScene(engine, [](Scene&) {})) return state.SkipWithError("scene did not load");
  Measured m(engine);
  // The warm-up inside Measured has already stepped the world, so the counter is a difference:
  // with 60 warm-up steps before and 660 after, it reads 600.
  const int before = empty.steps;
  m.run(state);
  m.report(state);
  state.counters["worldSteps"] = empty.steps - before;
}
void idle(benchmark::State& state) {
  idleFrame(state, true);
}
void idleEngineOnly(benchmark::State& state) {
  idleFrame(state, false);
}

void dispatch(benchmark::State& state) {
  Engine engine;
  std::vector<Spinner*> spinners;
  const bool loaded = loadScene(engine, [&](Scene& s) {
    SceneObject& root = s.createObject("Spinners");
    spinners.reserve(kDispatchObjects);
    for (int i = 0; i < kDispatchObjects; ++i) {
      SceneObject& o = s.createObject(fmt::format("Spinner {}", i), &root);
      // Lays the objects out in rows of 100: spinner 250 stands at x = 50, z = 2.
      o.transform().setLocalPosition(
          {static_cast<float>(i % 100), 0.f, static_cast<float>(i / 100)});
      spinners.push_back(&o.addComponent<Spinner>());
    }
  });
  if (!loaded) return state.SkipWithError("scene did not load");
  Measured m(engine);
  // Must come after Measured is built and before run. Without it the 60 warm-up frames would stay
  // in the sum, and acc0 would read about 11 s instead of 10 s.
  for (Spinner* s : spinners) s->acc = 0;
  m.run(state);
  m.report(state);
  state.counters["acc0"] = spinners[0]->acc;
}

void routines(benchmark::State& state) {
  Engine engine;
  std::vector<Ticker*> tickers;
  const bool loaded = loadScene(engine, [&](Scene& s) {
    for (int i = 0; i < kRoutineObjects; ++i)
      tickers.push_back(&s.createObject(fmt::format("Ticker {}", i)).addComponent<Ticker>());
  });
  if (!loaded) return state.SkipWithError("scene did not load");
  Measured m(engine);
  // The tickers have been counting since the scene started, so the resumes of the measured frames
  // are the difference between two sums.
  int64_t before = 0;
  for (const Ticker* t : tickers) before += t->count;
  m.run(state);
  int64_t after = 0;
  for (const Ticker* t : tickers) after += t->count;
  m.report(state);
  state.counters["resumes"] = static_cast<double>(after - before);
  // A ticker waits again right after it counts, so all of them should be waiting between frames. A
  // lower figure means that some routines were lost.
  state.counters["waiting"] = static_cast<double>(engine.routines().waitingCount());
}

// Calls of operator new from starting a routine that waits once to its end, the frames in
// between included. A first routine runs before, so one-off growth of engine lists is not counted.
int64_t allocationsPerRoutine() {
  Engine engine;
  OneWait* c = nullptr;
  if (!loadScene(engine, [&](Scene& s) { c = &s.createObject("Once").addComponent<OneWait>(); }))
    return -1;
  stepFrames(engine, 2);
  auto runOne = [&] {
    c->finished = false;
    c->startRoutine(c->once());
    // The limit of 600 frames is 10 s for a wait of half a second. It keeps a routine that does
    // not finish from hanging the program; finished then stays false.
    for (int guard = 0; !c->finished && guard < 600; ++guard) engine.step(Engine::kFrameTime);
  };
  runOne();
  const uint64_t before = allocationCount();
  runOne();
  const uint64_t after = allocationCount();
  // The second routine must have finished and nothing may be left waiting, or the count would
  // cover an incomplete life. Such a case returns -1, which main reports as a failure.
  const bool gone = engine.routines().waitingCount() == 0 && c->finished;
  Log::drain();
  return gone ? static_cast<int64_t>(after - before) : -1;
}

// A missing counter reads as 0 here, which serves for printing. The checks go through
// sameInEveryRun, where a missing counter fails.
double counterIn(const RunFigures& r, const char* name) {
  auto found = r.counters.find(name);
  return found == r.counters.end() ? 0 : found->second;
}

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  using namespace hs::bench;
  g_frames = takeFrameFlags(argc, argv);
  hs::Log::setEcho(false);

  addWorkload("idle", g_frames.measured, idle);
  addWorkload("idle, engine only", g_frames.measured, idleEngineOnly);
  addWorkload("dispatch", g_frames.measured, dispatch);
  addWorkload("routines", g_frames.measured, routines);

  SummaryReporter reporter;
  bool ok = runWorkloads(argc, argv, reporter);
  const std::string note = runNote(g_frames);
  // Kept as a double so that the divisions by 60 and 30 below are not cut to whole numbers.
  const double frames = g_frames.measured;
  std::string mismatch;
  // Clears ok without leaving main, so the remaining workloads are still reported after a
  // mismatch.
  auto check = [&](const std::vector<RunFigures>& runs, const char* counter, double expected,
                   double tolerance) {
    if (sameInEveryRun(runs, counter, expected, tolerance, &mismatch)) return;
    fmt::print("  {}\n", mismatch);
    ok = false;
  };

  if (const auto& runs = reporter.runs("idle"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    fmt::print(
        "idle: mean per frame {} us ({}), one step of an empty physics world included; sanity "
        "frames={} (expected {}), world steps={} (expected {}), allocations={}{}\n",
        figures(t), note, counterIn(runs[0], "frames"), frames, counterIn(runs[0], "worldSteps"),
        frames, counterIn(runs[0], "allocations"), verdict(t.median, 1, "us"));
    summaryRow("idle (with an empty world step)", t.median, "us", 1);
    check(runs, "frames", frames, 0);
    check(runs, "worldSteps", frames, 0);
  }
  if (const auto& runs = reporter.runs("idle, engine only"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    fmt::print(
        "idle, engine only: mean per frame {} us ({}), the engine's physics world installed and "
        "empty, which skips its step; allocations={}\n",
        figures(t), note, counterIn(runs[0], "allocations"));
    summaryRow("idle, engine only (empty world skipped)", t.median, "us");
    check(runs, "worldSteps", 0, 0);
  }
  if (const auto& runs = reporter.runs("dispatch"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    fmt::print(
        "dispatch: mean per frame {} us ({}); sanity acc[0]={:.3f} s (expected {:.3f}), "
        "allocations={}{}\n",
        figures(t), note, counterIn(runs[0], "acc0"), frames / 60,
        counterIn(runs[0], "allocations"), verdict(t.median, 100, "us"));
    summaryRow("dispatch, 10,000 objects", t.median, "us", 100);
    // The sum gathers rounding errors from its many additions, so it gets a tolerance; the
    // counters that are whole numbers must match exactly.
    check(runs, "acc0", frames / 60, 1e-3);
  }
  if (const auto& runs = reporter.runs("routines"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    // One resume per ticker every 30 frames: 1000 * 600 / 30 = 20000. The measured frame count
    // must stay a multiple of 30, because 610 frames would give a fraction that no count of
    // resumes can equal.
    const double expected = kRoutineObjects * frames / 30;
    fmt::print(
        "routines: mean per frame {} us ({}); sanity resumes={} (expected {}), waiting={} "
        "(expected {}), allocations={}{}\n",
        figures(t), note, counterIn(runs[0], "resumes"), expected, counterIn(runs[0], "waiting"),
        kRoutineObjects, counterIn(runs[0], "allocations"), verdict(t.median, 13, "us"));
    summaryRow("routines, 1,000 waiting", t.median, "us", 13);
    check(runs, "resumes", expected, 0);
    check(runs, "waiting", kRoutineObjects, 0);
  }

  // Runs outside Google Benchmark, so a filter on the command line does not leave it out.
  const int64_t perRoutine = allocationsPerRoutine();
  if (perRoutine < 0) {
    fmt::print("allocations per routine start+finish: FAILED (the routine did not finish)\n");
    ok = false;
  } else {
    fmt::print("allocations per routine start+finish: {} (budget at most 1: {})\n", perRoutine,
               perRoutine <= 1 ? "met" : "MISSED");
    summaryRow("allocations per routine start and finish", std::to_string(perRoutine), "at most 1",
               perRoutine <= 1 ? "met" : "MISSED");
  }

  benchmark::Shutdown();
  return ok ? 0 : 1;
}
