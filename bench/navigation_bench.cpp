// Navigation: a frame of 20 agents walking across a furnished house (four rooms with doorways,
// ten pieces of furniture), each heading for a seeded random destination and picking the next
// when it arrives; and the house's navigation mesh built cold and loaded from the cache.

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "harness.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navmesh.h"
#include "platform/physics/colliders.h"
#include "platform/platform_types.h"

namespace fs = std::filesystem;

namespace hs::bench {
namespace {

// Times building a house's navigation mesh from scratch and from the cache, and frames in which 20
// agents wander through that house. The list of boxes from house feeds both sides: houseGeometry
// turns it into input for the mesh builds, and loadHouse turns it into colliders in a scene. The
// workloads share one cache directory, which main names before they run and removes at the end.
// The walkers share one random generator, seeded again for each run, so main can require the same
// number of arrivals in all runs.
constexpr int kAgents = 20;
constexpr unsigned kSeed = 20240611;

FrameCounts g_frames;
fs::path g_cacheDir;

struct Box {
  glm::vec3 center;
  glm::vec3 size;
};

// 20 m x 15 m, walls 2.5 m high; the inner walls cross at the middle with a 1.2 m doorway in
// each of their four arms.
std::vector<Box> house() {
  // With y at half the height, the walls stand from 0 to 2.5. The floor box is 1 thick and centred
  // at -0.5, so its top lies at 0 too.
  const float h = 2.5f, t = 0.2f, y = h / 2;
  // Doorways are gaps between wall pieces. Along x = 0 one piece ends at z = -5.925 + 1.575 =
  // -4.35 and the next begins at -3.15, which leaves 1.2 m around -3.75.
  std::vector<Box> b = {
      {{0, -0.5f, 0}, {20, 1, 15}},                                      // floor
      {{0, y, 7.5f}, {20.2f, h, t}},    {{0, y, -7.5f}, {20.2f, h, t}},  // outer walls
      {{10, y, 0}, {t, h, 15}},         {{-10, y, 0}, {t, h, 15}},
      {{0, y, -5.925f}, {t, h, 3.15f}}, {{0, y, 0}, {t, h, 6.3f}},  // x = 0, doors at z = +-3.75
      {{0, y, 5.925f}, {t, h, 3.15f}},  {{-7.8f, y, 0}, {4.4f, h, t}},  // z = 0, doors at x = +-5
      {{0, y, 0}, {8.8f, h, t}},        {{7.8f, y, 0}, {4.4f, h, t}},
  };
  const std::vector<Box> furniture = {
      {{-8, 0.3f, 5.5f}, {1.6f, 0.6f, 2.0f}},     // bed
      {{-3, 0.4f, 6.6f}, {1.2f, 0.8f, 0.5f}},     // dresser
      {{-5, 0.38f, 2.2f}, {1.0f, 0.75f, 1.0f}},   // desk
      {{5, 0.4f, 4.5f}, {2.0f, 0.8f, 0.9f}},      // sofa
      {{5, 0.25f, 2.5f}, {1.0f, 0.5f, 0.6f}},     // coffee table
      {{8.8f, 0.9f, 6.5f}, {0.6f, 1.8f, 1.2f}},   // bookcase
      {{-5, 0.38f, -4}, {1.8f, 0.75f, 1.0f}},     // dining table
      {{-8.9f, 0.45f, -5}, {0.6f, 0.9f, 3.0f}},   // kitchen counter
      {{5, 0.3f, -5}, {1.6f, 0.6f, 2.0f}},        // bed
      {{8.5f, 1.0f, -1.5f}, {0.8f, 2.0f, 0.6f}},  // wardrobe
  };
  b.insert(b.end(), furniture.begin(), furniture.end());
  return b;
}

NavGeometry houseGeometry() {
  NavGeometry g;
  for (const Box& b : house())
    g.addBox(glm::translate(glm::mat4(1.f), b.center), {0, 0, 0}, b.size);
  return g;
}

// Picks a random point of the house on the mesh, from one generator shared by every walker so
// a run repeats exactly.
std::mt19937 g_random;
glm::vec3 randomPlace(NavMesh& mesh) {
  // The ranges stop half a metre short of the outer walls' centre lines at 10 and 7.5.
  std::uniform_real_distribution<float> x(-9.5f, 9.5f), z(-7.f, 7.f);
  // Draws again until a mesh point is found near the drawn one, so a mesh without such points
  // would loop forever; loadHouse tests ready before the first call. The braces also fix the order
  // of the draws, x before z, which the repeatable sequence depends on.
  for (;;)
    if (auto p = mesh.nearestPoint({x(g_random), 0, z(g_random)}, 2.f)) return *p;
}

class Wanderer final : public Component {
  HS_COMPONENT(Wanderer)
 public:
  int arrivals = 0;
  // Having no path is taken as having arrived, so the first destination a walker picks raises
  // arrivals as well. walkingFrame therefore counts from a baseline taken after the warm-up.
  void Update() override {
    auto* agent = getComponent<NavAgent>();
    if (agent->hasPath()) return;
    ++arrivals;
    agent->SetDestination(randomPlace(*NavMesh::of(Engine::current())));
  }
};
void Wanderer::Reflect(Reflector<Wanderer>&) {}
HS_DEFINE_COMPONENT(Wanderer)

bool loadHouse(Engine& engine, std::vector<Wanderer*>& walkers) {
  installPlatformServices(engine);
  NavMesh& mesh = *NavMesh::of(engine);
  // Set before the scene loads, because the mesh is expected to be ready as soon as loading
  // returns.
  mesh.setCacheDir(g_cacheDir);
  Diagnostics diag;
  const bool loaded = engine.loadSceneNow(
      "House",
      [&](Scene& s, Diagnostics&) {
        for (const Box& b : house()) {
          SceneObject& o = s.createObject("Static");
          o.transform().setPosition(b.center);
          o.addComponent<BoxCollider>().size = b.size;
        }
        for (int i = 0; i < kAgents; ++i) {
          SceneObject& o = s.createObject(fmt::format("Walker{}", i));
          o.addComponent<NavAgent>();
          walkers.push_back(&o.addComponent<Wanderer>());
        }
        return true;
      },
      diag);
  if (!loaded) return false;
  if (!mesh.ready()) return false;
  // The generator is global and earlier runs have advanced it. Seeding it here, before the first
  // draw, gives each run the same starting places and the same sequence of destinations.
  g_random.seed(kSeed);
  for (Wanderer* w : walkers) w->getComponent<NavAgent>()->Warp(randomPlace(mesh));
  return true;
}

void walkingFrame(benchmark::State& state) {
  Engine engine;
  std::vector<Wanderer*> walkers;
  if (!loadHouse(engine, walkers)) return state.SkipWithError("the house has no navigation mesh");
  stepFrames(engine, g_frames.warmup);
  // Discards what loading and the warm-up logged, so the warnings counter covers the measured
  // frames.
  Log::drain();
  int before = 0;
  for (Wanderer* w : walkers) before += w->arrivals;
  timedFrames(state, engine);
  int after = 0;
  for (Wanderer* w : walkers) after += w->arrivals;
  state.counters["arrivals"] = after - before;
  // Written even when nothing was logged, because main reads it with at, which throws on a missing
  // name.
  state.counters["warnings"] = 0;
  for (const LogLine& line : Log::drain())
    if (line.level != LogLevel::Info) state.counters["warnings"].value += 1;
}

void buildCold(benchmark::State& state) {
  const NavGeometry geometry = houseGeometry();
  int polygons = 0;
  for (auto _ : state) {
    // Deleting the cache and setting up the mesh stay out of the time. The directory must be gone
    // before the build, or the mesh left by an earlier run could be loaded instead.
    state.PauseTiming();
    fs::remove_all(g_cacheDir);
    NavMesh mesh;
    mesh.setCacheDir(g_cacheDir);
    state.ResumeTiming();
    mesh.build(geometry, "house");
    polygons = mesh.lastBuild().polygons;
  }
  state.counters["polygons"] = polygons;
  Log::drain();
}

void buildWarm(benchmark::State& state) {
  const NavGeometry geometry = houseGeometry();
  {
    // Fills the cache before the timed loop, so this workload does not depend on another one
    // having run. The inner scope destroys this mesh before timing starts.
    NavMesh mesh;
    mesh.setCacheDir(g_cacheDir);
    mesh.build(geometry, "house");
  }
  int loads = 0;
  for (auto _ : state) {
    // A new mesh for each iteration, so the result has to come from the cache directory and not
    // from memory. Unlike in buildCold, its construction is timed.
    NavMesh mesh;
    mesh.setCacheDir(g_cacheDir);
    mesh.build(geometry, "house");
    // With one iteration per run the sum should be 1; main treats another value as a build that
    // did not read the cache.
    loads += mesh.cacheLoads();
  }
  state.counters["cacheLoads"] = loads;
  Log::drain();
}

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  using namespace hs::bench;
  g_frames = takeFrameFlags(argc, argv);
  hs::Log::setEcho(false);
  hs::registerPlatformTypes();
  // Wanderer is defined in this program, so it is registered here beside the platform's types.
  hs::TypeRegistry::shared().add<Wanderer>();
  // The process id keeps two benches running at the same time from deleting each other's cache.
  g_cacheDir = fs::temp_directory_path() / fmt::format("hs_navigation_bench_{}", ::getpid());

  addWorkload("navmesh cold", 1, buildCold);
  addWorkload("navmesh warm", 1, buildWarm);
  addWorkload("walking agents", g_frames.measured, walkingFrame);
  SummaryReporter reporter;
  bool ok = runWorkloads(argc, argv, reporter);
  if (const auto& runs = reporter.runs("navmesh cold"); !runs.empty())
    fmt::print("navmesh build, cold: house in {} ms (min/median/max of {} runs); polygons={}\n",
               figures(timeSpread(runs, 1e-3)), kRuns, runs[0].counters.at("polygons"));
  if (const auto& runs = reporter.runs("navmesh cold"); !runs.empty())
    summaryRow("navmesh build of the house, cold", timeSpread(runs, 1e-3).median, "ms");
  if (const auto& runs = reporter.runs("navmesh warm"); !runs.empty()) {
    fmt::print("navmesh build, warm: house from the cache in {} ms (min/median/max of {} runs)\n",
               figures(timeSpread(runs, 1e-3)), kRuns);
    summaryRow("navmesh of the house from the cache", timeSpread(runs, 1e-3).median, "ms");
    std::string mismatch;
    if (!sameInEveryRun(runs, "cacheLoads", 1, 0, &mismatch)) {
      fmt::print("  not read from the cache: {}\n", mismatch);
      ok = false;
    }
  }
  if (const auto& runs = reporter.runs("walking agents"); !runs.empty()) {
    fmt::print(
        "walking agents: {} agents in a furnished house, mean per frame {} us ({}); "
        "arrivals={}, warnings={}\n",
        kAgents, figures(timeSpread(runs)), runNote(g_frames), runs[0].counters.at("arrivals"),
        runs[0].counters.at("warnings"));
    summaryRow("20 walking agents", timeSpread(runs).median, "us");
    std::string mismatch;
    // The expected value is the first run's own, so this checks that the runs agree and not that a
    // certain number arrived.
    if (!sameInEveryRun(runs, "arrivals", runs[0].counters.at("arrivals"), 0, &mismatch)) {
      fmt::print("  runs differ: {}\n", mismatch);
      ok = false;
    }
  }
  benchmark::Shutdown();
  // The overload with an error code does not throw on a file system error, so a failed removal
  // leaves the program's result as it is.
  std::error_code ec;
  fs::remove_all(g_cacheDir, ec);
  return ok ? 0 : 1;
}
