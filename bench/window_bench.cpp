// The game in a window against the floor under any frame: MainScene at 1280x720 on SDL's
// offscreen driver (Mesa's software renderer), walking after the instructions are closed, every
// frame the whole game (its step, shadows, minimap, the scene, the interface) drawn to the end;
// then, in the same process and window, frames that only clear the window and show it. The
// ratio of the two says how much of a frame the drawing is, whatever the machine's speed.
//
// Each thread count runs in a process of its own (the software renderer reads LP_NUM_THREADS
// once): --threads 4,2 (the default) starts this program again for each. Without --render-scale
// the scene's size follows the frame time as it does in play, and the scale it ended at is
// printed; --render-scale F holds it at F.

#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/platform_types.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/widgets.h"
#include "render/game_window.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetFps = 60.0;
constexpr int kBudgetThreads = 4;
constexpr const char* kOkButton = "PopupCanvas/Instruction/OkButton";

struct Settings {
  std::vector<int> levels{0, 4, 5};
  std::vector<int> threads{4, 2};
  int warmup = 60;
  int frames = 600;
  std::optional<float> renderScale;
  bool keepStillShadows = true;
  fs::path contentDir = HEARTHSIDE_CONTENT_DIR;
  bool child = false;
};

std::vector<int> numbers(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoi(item));
  return out;
}

std::optional<Settings> parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--child") {
      s.child = true;
    } else if (arg == "--redraw-shadows") {
      s.keepStillShadows = false;
    } else if (arg == "--long") {
      s.warmup = 600;
      s.frames = 6000;
    } else if (hasValue && arg == "--levels") {
      s.levels = numbers(argv[++i]);
    } else if (hasValue && arg == "--threads") {
      s.threads = numbers(argv[++i]);
    } else if (hasValue && arg == "--frames") {
      s.frames = std::max(1, std::atoi(argv[++i]));
    } else if (hasValue && arg == "--render-scale") {
      s.renderScale = std::strtof(argv[++i], nullptr);
    } else if (hasValue && arg == "--content-dir") {
      s.contentDir = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return s;
}

// Steps until the instructions' OK button shows, then presses it; false if it never did.
bool closeInstructions(hs::Engine& engine) {
  for (int frame = 0; frame < 30 * 60; ++frame) {
    if (hs::SceneObject* ok = engine.find(kOkButton); ok && ok->activeInHierarchy())
      if (auto* button = ok->getComponent<hs::Button>(); button && button->interactable) {
        button->click();
        return true;
      }
    engine.step(hs::Engine::kFrameTime);
  }
  return false;
}

// Processor time of every thread of this process so far, in milliseconds.
double processorMillis() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return 1e3 * double(t.tv_sec) + 1e-3 * double(t.tv_usec);
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct FrameTimes {
  double wall = 0;       // ms a frame
  double processor = 0;  // ms of all threads a frame: the work, whatever else the machine runs
};

// Over `frames` frames of `frame`.
template <typename Frame>
FrameTimes timeFrames(int frames, Frame&& frame) {
  const Clock::time_point begin = Clock::now();
  const double cpuBegin = processorMillis();
  for (int i = 0; i < frames; ++i) frame();
  return {std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / frames,
          (processorMillis() - cpuBegin) / frames};
}

int measureLevel(const Settings& s, int level, const char* threads) {
  hs::Engine engine;
  hs::installPlatformServices(engine);
  engine.setSettings(hs::SettingsStore::openInMemory());
  hs::installContentReaders(engine, s.contentDir);
  engine.settings().setInt("Level", level);

  hs::render::WindowOptions options;
  options.contentDir = s.contentDir;
  options.vsync = false;
  options.finishFrames = true;
  options.keepStillShadows = s.keepStillShadows;
  // As in play: without a chosen scale, the scene's size follows the frame time.
  options.followFrameTime = !s.renderScale;
  std::string problem;
  std::unique_ptr<hs::render::GameWindow> window = hs::render::GameWindow::open(options, problem);
  if (!window) {
    fmt::print("window frame: not measured: no offscreen window ({})\n", problem);
    return 0;
  }
  window->setRenderScale(s.renderScale);
  window->attach(engine);
  hs::Diagnostics diag;
  if (!engine.loadSceneNow("MainScene", diag)) {
    fmt::print("window frame: MainScene does not load:\n{}\n", diag.joined());
    return 1;
  }
  if (!closeInstructions(engine)) {
    fmt::print("window frame: level {}: the instructions never showed their OK button\n", level);
    return 1;
  }
  engine.input().setAxis("Vertical", 1.f);
  for (int i = 0; i < s.warmup; ++i) engine.step(hs::Engine::kFrameTime);

  const float startScale = window->renderScale();
  const long long framesBefore = window->stats().frames;
  const long long shadowCallsBefore = window->stats().shadowCalls;
  const FrameTimes game = timeFrames(s.frames, [&] { engine.step(hs::Engine::kFrameTime); });
  const hs::render::FrameStats& stats = window->stats();
  const double drawn = double(stats.frames - framesBefore);
  const double shadowCalls = double(stats.shadowCalls - shadowCallsBefore) / std::max(drawn, 1.0);
  const FrameTimes clear = timeFrames(s.frames, [&] { window->showClearFrame(); });

  const glm::ivec2 size = window->drawableSize();
  const double fps = 1000.0 / game.wall;
  const int threadCount = std::atoi(threads);
  const std::string verdict = threadCount == kBudgetThreads
                                  ? fmt::format("budget >= {:.0f} fps: {}", kBudgetFps,
                                                fps >= kBudgetFps ? "met" : "missed")
                                  : std::string("no budget at this thread count");
  fmt::print(
      "window frame: level {} at {}x{}, scene at {:.2f}{}, LP_NUM_THREADS={}: {:.1f} fps "
      "({:.2f} ms a frame, {:.1f} ms of processor time, {} frames after {} warm-up, {:.0f} "
      "drawn); clear-only {:.2f} ms ({:.2f} ms of processor time); game-to-clear {:.1f}; {:.2f} "
      "shadow draw calls a frame; {}\n",
      level, size.x, size.y, window->renderScale(),
      window->followingFrameTime()
          ? fmt::format(" (following the frame time, from {:.2f})", startScale)
          : "",
      threads, fps, game.wall, game.processor, s.frames, s.warmup, drawn, clear.wall,
      clear.processor, game.wall / clear.wall, shadowCalls, verdict);
  // The same figures as rows of scripts/bench's table.
  const std::string what = fmt::format("window, level {}, {} threads", level, threads);
  fmt::print("summary\t{}\t{:.1f} fps\t{}\t{}\n", what, fps,
             threadCount == kBudgetThreads ? fmt::format(">= {:.0f} fps", kBudgetFps) : "-",
             threadCount == kBudgetThreads ? (fps >= kBudgetFps ? "met" : "missed") : "-");
  fmt::print("summary\t{}, game-to-clear\t{:.1f}\t-\t-\n", what, game.wall / clear.wall);
  hs::Log::drain();
  return drawn == s.frames ? 0 : 1;
}

int runChild(const Settings& s) {
  const char* threads = std::getenv("LP_NUM_THREADS");
  if (!threads || !*threads) threads = "all";
  hs::Log::setEcho(false);
  hs::registerPlatformTypes();
  hs::registerGameTypes();
  int status = 0;
  for (int level : s.levels) status |= measureLevel(s, level, threads);
  return status;
}

// This program again with LP_NUM_THREADS set, the same arguments and --child.
int runForThreads(int threads, int argc, char** argv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
  env.push_back(fmt::format("LP_NUM_THREADS={}", threads));
  env.emplace_back("SDL_VIDEODRIVER=offscreen");
  env.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args(argv, argv + argc);
  std::string child = "--child";
  args.push_back(child.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), envp.data()) != 0) {
    fmt::print("window frame: cannot start the measuring process\n");
    return 1;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Settings> settings = parse(argc, argv);
  if (!settings) {
    fmt::print(stderr,
               "usage: hs_bench_window [--levels 0,4,5] [--threads 4,2] [--frames N] [--long] "
               "[--render-scale F] [--redraw-shadows] [--content-dir DIR]\n");
    return 2;
  }
  std::fflush(stdout);
  if (settings->child) return runChild(*settings);
  int status = 0;
  for (int threads : settings->threads) {
    status |= runForThreads(threads, argc, argv);
    std::fflush(stdout);
  }
  return status;
}
