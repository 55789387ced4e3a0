// The hearthside executable: a headless run, the automation driver, or content validation.
// A window backend (src/render) will add window mode as a second Host.

#include <fmt/format.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "ads/analytics.h"
#include "game/game_types.h"
#include "platform/automation/driver.h"
#include "platform/core/engine.h"
#include "platform/platform_types.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"

namespace fs = std::filesystem;
using namespace hs;

namespace {

struct Options {
  bool headless = false;
  bool drive = false;
  bool validate = false;
  std::string dataDir;
  std::string contentDir;
  std::string scene;
  std::optional<int> level;
  double seconds = 40.0;
  std::optional<long long> frames;
};

std::string envOr(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

fs::path defaultContentDir() {
  return envOr("HEARTHSIDE_CONTENT", HEARTHSIDE_CONTENT_DIR);
}

// XDG data home, or ~/.local/share; empty if neither can be found.
fs::path defaultDataDir() {
  const fs::path xdg = envOr("XDG_DATA_HOME", "");
  if (xdg.is_absolute()) return xdg / "hearthside";
  const std::string home = envOr("HOME", "");
  if (home.empty()) return {};
  return fs::path(home) / ".local" / "share" / "hearthside";
}

// What the game is shown on. Headless there is nothing: frames run at the fixed frame time as
// fast as they can. Window mode will pump events, render and pace frames here.
class Host {
 public:
  virtual ~Host() = default;
  virtual void frame(Engine& engine) = 0;
  // Saves what is shown; empty where nothing is.
  virtual std::function<std::string(const fs::path&)> screenshotter() { return {}; }
};

class HeadlessHost final : public Host {
 public:
  void frame(Engine& engine) override { engine.step(Engine::kFrameTime); }
};

std::unique_ptr<Host> makeHost(const Options& options) {
  if (!options.headless)
    std::cerr << "hearthside: this build has no window backend; running headless\n";
  return std::make_unique<HeadlessHost>();
}

int validate(const fs::path& contentDir) {
  registerPlatformTypes();
  registerGameTypes();
  Engine engine;  // content that is read may reach for the current engine
  const Diagnostics diag = validateContent(contentDir);
  for (const std::string& error : diag.errors()) std::cerr << error << '\n';
  if (diag.ok()) {
    std::cout << "content is valid: " << contentDir.string() << '\n';
    return 0;
  }
  std::cout << diag.errors().size() << (diag.errors().size() == 1 ? " error" : " errors")
            << " in content " << contentDir.string() << '\n';
  return 1;
}

std::unique_ptr<SettingsStore> openSettings(const Options& options) {
  const fs::path dir = options.dataDir.empty() ? defaultDataDir() : fs::path(options.dataDir);
  if (!dir.empty()) AnalyticsLog::setDataDir(dir);
  if (dir.empty()) {
    Log::warning("no data folder (set HOME or pass --data-dir): settings are not kept");
    return SettingsStore::openInMemory();
  }
  return SettingsStore::openFile(dir / "settings.db",
                                 [](const std::string& problem) { Log::warning(problem); });
}

std::string firstScene(const Options& options, const fs::path& contentDir) {
  if (!options.scene.empty()) return options.scene;
  return fs::exists(contentDir / "scenes" / "Splash.json") ? "Splash" : "MainScene";
}

// A plain headless run: notable moments on standard output with the time they happened, the
// rest of the log on standard error.
int runHeadless(Engine& engine, Host& host, const Options& options) {
  const long long frames =
      options.frames ? *options.frames : std::llround(options.seconds / Engine::kFrameTime);
  for (long long i = 0; i < frames && !engine.quitRequested(); ++i) host.frame(engine);
  return 0;
}

// The automation driver. Replies own standard output: anything else the process would print
// there (a stray print in game code) is sent to standard error instead.
int runDriver(Engine& engine, Host& host, const fs::path& contentDir) {
  std::signal(SIGPIPE, SIG_IGN);
  std::FILE* replies = nullptr;
  if (const int fd = ::dup(STDOUT_FILENO); fd >= 0) replies = ::fdopen(fd, "w");
  if (!replies) {
    std::cerr << "hearthside: cannot keep standard output for the driver\n";
    return 1;
  }
  std::cout.flush();
  ::dup2(STDERR_FILENO, STDOUT_FILENO);

  DriverOptions options;
  options.loadSceneFile = [contentDir](const fs::path& file, Scene& into, Diagnostics& diag) {
    return readSceneFile(file, contentDir, into, diag);
  };
  options.stepFrame = [&] { host.frame(engine); };
  options.screenshot = host.screenshotter();
  Driver driver(engine, std::move(options));
  driver.serve(std::cin, [replies](const std::string& reply) {
    std::fputs(reply.c_str(), replies);
    std::fputc('\n', replies);
    return std::fflush(replies) == 0;
  });
  std::fclose(replies);
  return 0;
}

int run(const Options& options) {
  const fs::path contentDir =
      options.contentDir.empty() ? defaultContentDir() : fs::path(options.contentDir);
  if (options.validate) return validate(contentDir);

  if (!fs::is_directory(contentDir)) {
    std::cerr << "hearthside: no content folder at " << contentDir.string() << '\n';
    return 1;
  }
  registerPlatformTypes();
  registerGameTypes();
  std::unique_ptr<Host> host = makeHost(options);

  Engine engine;
  if (options.drive) {
    Log::setEcho(true);
  } else {
    Log::setEcho(false);
    Log::setListener([&engine](const LogLine& line) {
      if (line.notable)
        std::cout << fmt::format("[{:7.2f}s] {}\n", engine.time().unscaledTime(), line.text)
                  << std::flush;
      else
        std::cerr << '[' << toString(line.level) << "] " << line.text << '\n';
    });
  }
  engine.setSettings(openSettings(options));
  installPlatformServices(engine);
  installContentReaders(engine, contentDir);
  if (options.level) engine.settings().setInt("Level", *options.level);

  int code = 0;
  const std::string scene = firstScene(options, contentDir);
  Diagnostics diag;
  if (!engine.loadSceneNow(scene, diag)) {
    std::cerr << "hearthside: scene '" << scene << "' cannot be loaded:\n" << diag.joined();
    code = 1;
  } else if (options.drive) {
    code = runDriver(engine, *host, contentDir);
  } else {
    code = runHeadless(engine, *host, options);
  }
  // Shutting down may still log; the listener must not outlive the engine it reads.
  Log::setListener({});
  Log::setEcho(true);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Hearthside, a life-simulation game. Without a window it runs headless.",
               "hearthside"};
  Options options;
  cli.add_flag("--headless", options.headless, "Run without a window, at the fixed frame time");
  cli.add_option("--data-dir", options.dataDir,
                 "Folder of the saved settings (default $XDG_DATA_HOME/hearthside or "
                 "~/.local/share/hearthside)");
  cli.add_option("--content-dir", options.contentDir,
                 "Folder of scenes and prefabs (default $HEARTHSIDE_CONTENT, else the build's "
                 "content folder)");
  cli.add_option("--scene", options.scene,
                 "First scene (default Splash if the content has it, else MainScene)");
  cli.add_option("--level", options.level, "Saves this level as the current one before starting")
      ->check(CLI::NonNegativeNumber);
  auto* seconds =
      cli.add_option("--seconds", options.seconds, "Length of a headless run (default 40)")
          ->check(CLI::NonNegativeNumber);
  cli.add_option("--frames", options.frames, "Length of a headless run in frames")
      ->check(CLI::NonNegativeNumber)
      ->excludes(seconds);
  cli.add_flag("--drive", options.drive,
               "Take JSON-line commands on standard input (docs/automation.md)");
  cli.add_flag("--validate", options.validate,
               "Check every content file, print each error, exit 1 if there are any");
  CLI11_PARSE(cli, argc, argv);
  return run(options);
}
