// Loading the game scene "MainScene" from content through the scene-file loader: into a fresh
// engine, and again into the same engine as a level change does; and its frames headless with
// the services the game runs with (physics, touch controls, navigation). Content may not hold the
// scene yet: then it says so and exits 0.

#include <fmt/format.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/game_types.h"
#include "harness.h"
#include "platform/core/engine.h"
#include "platform/navigation/navmesh.h"
#include "platform/platform_types.h"
#include "platform/settings/settings_store.h"

#if __has_include("platform/scene/scene_file.h")
#include "platform/scene/scene_file.h"
#define HS_BENCH_SCENE_FILES 1
#else
#define HS_BENCH_SCENE_FILES 0
#endif

namespace fs = std::filesystem;

namespace hs::bench {
namespace {

constexpr const char* kScene = "MainScene";
constexpr int kReloads = 20;  // per run of the warm reload

FrameCounts g_frames;
fs::path g_contentDir = HEARTHSIDE_CONTENT_DIR;
fs::path g_navCache;

// Takes --content-dir DIR out of argv.
bool takeContentDir(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--content-dir") == 0) {
      if (i + 1 >= argc) return false;
      g_contentDir = argv[++i];
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

#if HS_BENCH_SCENE_FILES
// An engine set up as the game sets up its own: the platform services, saved settings in memory
// (level 0), the navigation cache in a folder of this run, content from the content folder.
void setUpAsTheGame(Engine& engine) {
  installPlatformServices(engine);
  engine.setSettings(SettingsStore::openInMemory());
  NavMesh::of(engine)->setCacheDir(g_navCache);
  installContentReaders(engine, g_contentDir);
}

void countObjects(benchmark::State& state, Engine& engine) {
  state.counters["objects"] =
      engine.activeScene() ? static_cast<double>(engine.activeScene()->objects().size()) : 0;
}

// Each run loads into a fresh engine, so every content file is read and parsed; the file system
// and the navigation cache are warm from the load before the runs.
void sceneLoad(benchmark::State& state) {
  Engine engine;
  setUpAsTheGame(engine);
  Diagnostics diag;
  bool loaded = false;
  for (auto _ : state) loaded = engine.loadSceneNow(kScene, diag);
  if (!loaded) state.SkipWithError(diag.joined().c_str());
  countObjects(state, engine);
  Log::drain();
}

// A level change: the scene loaded again into the engine that already loaded it once.
void sceneReload(benchmark::State& state) {
  Engine engine;
  setUpAsTheGame(engine);
  Diagnostics diag;
  bool loaded = engine.loadSceneNow(kScene, diag);
  for (auto _ : state) loaded = loaded && engine.loadSceneNow(kScene, diag);
  if (!loaded) state.SkipWithError(diag.joined().c_str());
  countObjects(state, engine);
  Log::drain();
}

void sceneFrame(benchmark::State& state) {
  Engine engine;
  setUpAsTheGame(engine);
  Diagnostics diag;
  if (!engine.loadSceneNow(kScene, diag)) return state.SkipWithError(diag.joined().c_str());
  stepFrames(engine, g_frames.warmup);
  Log::drain();
  const uint64_t frames0 = engine.time().frameCount();
  timedFrames(state, engine);
  state.counters["frames"] = static_cast<double>(engine.time().frameCount() - frames0);
  state.counters["errors"] = 0;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Error) state.counters["errors"].value += 1;
}
#endif

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  using namespace hs::bench;
  g_frames = takeFrameFlags(argc, argv);
  if (!takeContentDir(argc, argv)) {
    fmt::print(stderr, "--content-dir needs a folder\n");
    return 2;
  }
  if (!fs::exists(g_contentDir / "scenes" / (std::string(kScene) + ".json"))) {
    fmt::print("{} not found in {}\n", kScene, g_contentDir.string());
    return 0;
  }
#if !HS_BENCH_SCENE_FILES
  fmt::print("scene load: not measured: the scene-file loader is not built yet\n");
  return 0;
#else
  hs::Log::setEcho(false);
  hs::registerPlatformTypes();
  hs::registerGameTypes();
  g_navCache = fs::temp_directory_path() / fmt::format("hs_scene_bench_{}", ::getpid());
  {
    // One untimed load: it warms the file cache and the navmesh cache, and shows why the scene
    // cannot load, if it cannot.
    hs::Engine engine;
    setUpAsTheGame(engine);
    hs::Diagnostics diag;
    if (!engine.loadSceneNow(kScene, diag)) {
      fmt::print("scene load: {} does not load:\n{}\n", kScene, diag.joined());
      return 1;
    }
    hs::Log::drain();
  }

  addWorkload("scene load", 1, sceneLoad);
  addWorkload("scene reload", kReloads, sceneReload);
  addWorkload("scene frame", g_frames.measured, sceneFrame);
  SummaryReporter reporter;
  bool ok = runWorkloads(argc, argv, reporter);
  if (const auto& runs = reporter.runs("scene load"); !runs.empty()) {
    const Spread t = timeSpread(runs, 1e-3);
    fmt::print(
        "scene load: {} from {} in {} ms (min/median/max of {} runs, each into a fresh engine "
        "after one untimed load); objects={}{}\n",
        kScene, g_contentDir.string(), figures(t), kRuns, runs[0].counters.at("objects"),
        verdict(t.median, 100, "ms"));
    summaryRow("MainScene load into a fresh engine", t.median, "ms", 100);
  }
  if (const auto& runs = reporter.runs("scene reload"); !runs.empty()) {
    const Spread t = timeSpread(runs, 1e-3);
    fmt::print(
        "scene reload, warm: {} loaded again into the engine that loaded it, in {} ms (mean of "
        "{} reloads; min/median/max of {} runs); objects={}{}\n",
        kScene, figures(t), kReloads, kRuns, runs[0].counters.at("objects"),
        verdict(t.median, 5, "ms"));
    summaryRow("MainScene warm reload", t.median, "ms", 5);
  }
  if (const auto& runs = reporter.runs("scene frame"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    fmt::print(
        "scene frame: {} at level 0 with physics, touch controls and navigation, mean per frame "
        "{} us ({}); sanity frames={} (expected {}), errors logged={}{}\n",
        kScene, figures(t), runNote(g_frames), runs[0].counters.at("frames"), g_frames.measured,
        runs[0].counters.at("errors"), verdict(t.median, 200, "us"));
    summaryRow("MainScene frame, level 0, headless", t.median, "us", 200);
    std::string mismatch;
    if (!sameInEveryRun(runs, "frames", g_frames.measured, 0, &mismatch)) {
      fmt::print("  {}\n", mismatch);
      ok = false;
    }
  }
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_navCache, ec);
  return ok ? 0 : 1;
#endif
}
