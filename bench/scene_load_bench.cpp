// Loading the game scene "MainScene" from content through the scene-file loader, and its frames
// headless. Content may not hold the scene yet: then it says so and exits 0.

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/game_types.h"
#include "harness.h"
#include "platform/core/engine.h"
#include "platform/platform_types.h"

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

FrameCounts g_frames;
fs::path g_contentDir = HEARTHSIDE_CONTENT_DIR;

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
bool loadMainScene(Engine& engine, Diagnostics& diag) {
  installContentReaders(engine, g_contentDir);
  return engine.loadSceneNow(kScene, diag);
}

// Each run loads into a fresh engine; the caches on disk are warm from the load before the runs.
void sceneLoad(benchmark::State& state) {
  Engine engine;
  installContentReaders(engine, g_contentDir);
  Diagnostics diag;
  bool loaded = false;
  for (auto _ : state) loaded = engine.loadSceneNow(kScene, diag);
  if (!loaded) state.SkipWithError(diag.joined().c_str());
  state.counters["objects"] =
      engine.activeScene() ? static_cast<double>(engine.activeScene()->objects().size()) : 0;
  Log::drain();
}

void sceneFrame(benchmark::State& state) {
  Engine engine;
  Diagnostics diag;
  if (!loadMainScene(engine, diag)) return state.SkipWithError(diag.joined().c_str());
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
  {
    // One untimed load: it warms the file cache and the navmesh cache, and shows why the scene
    // cannot load, if it cannot.
    hs::Engine engine;
    hs::Diagnostics diag;
    if (!loadMainScene(engine, diag)) {
      fmt::print("scene load: {} does not load:\n{}\n", kScene, diag.joined());
      return 1;
    }
    hs::Log::drain();
  }

  addWorkload("scene load", 1, sceneLoad);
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
  }
  if (const auto& runs = reporter.runs("scene frame"); !runs.empty()) {
    const Spread t = timeSpread(runs);
    fmt::print(
        "scene frame: {} mean per frame {} us ({}); sanity frames={} (expected {}), errors "
        "logged={}{}\n",
        kScene, figures(t), runNote(g_frames), runs[0].counters.at("frames"), g_frames.measured,
        runs[0].counters.at("errors"), verdict(t.median, 200, "us"));
    std::string mismatch;
    if (!sameInEveryRun(runs, "frames", g_frames.measured, 0, &mismatch)) {
      fmt::print("  {}\n", mismatch);
      ok = false;
    }
  }
  benchmark::Shutdown();
  return ok ? 0 : 1;
#endif
}
