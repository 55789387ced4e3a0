// The hearthside executable: window mode, a headless run, the automation driver, or content
// validation.

#include <fmt/format.h>
#include <unistd.h>
#ifdef __ANDROID__
#include <SDL2/SDL.h>

#include "render/rwops_content.h"
#endif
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
#include "autopilot.h"
#include "bot/bot_run.h"
#include "game/game_types.h"
#include "game/saved_ints.h"
#include "host.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_outcome_settings.h"
#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/automation/driver.h"
#include "platform/core/engine.h"
#include "platform/navigation/navmesh.h"
#include "platform/platform_types.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"
#include "render/render_scale.h"
#include "window_host.h"

namespace fs = std::filesystem;
using namespace hs;

namespace {

// The command line as plain values: main fills it once, and everything after that reads it through
// const references. The defaults are what a run without flags gets. The optional fields tell "not
// given" from a given 0.
struct Options {
  bool headless = false;
  bool drive = false;
  bool validate = false;
  std::string dataDir;
  std::string contentDir;
  std::string scene;
  std::optional<int> level;
  std::string date;
  float renderScale = 0.f;  // 0: not given
  double seconds = 40.0;
  std::optional<long long> frames;
  // Set after parsing from the option's count, because `seconds` holds 40 either way and cannot
  // show whether it was asked for.
  bool secondsGiven = false;
  std::string screenshot;
  bool stats = false;
  bool autopilot = true;
  bool fullscreen = false;
  bool gles = false;
  bool bot = false;
  bool story = false;
  bool botWindow = false;
  bool allLevels = false;
  bool dev = false;
  std::string ads;
};

// A variable that is set but empty counts as not set, so the fallback applies to both.
std::string envOr(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

// The environment wins over the folder built in at compile time; --content-dir, handled in run,
// wins over both.
fs::path defaultContentDir() {
  return envOr("HEARTHSIDE_CONTENT", HEARTHSIDE_CONTENT_DIR);
}

// On a phone, the application's private storage as the system gives it; on a desktop, the XDG
// data home, or ~/.local/share. Empty if none can be found.
fs::path defaultDataDir() {
#ifdef __ANDROID__
  // SDL hands over a buffer the caller must free. The path takes its own copy first, so freeing it
  // afterwards leaves the result intact.
  char* pref = SDL_GetPrefPath("", "hearthside");
  if (!pref) return {};
  const fs::path dir = pref;
  SDL_free(pref);
  return dir;
#endif
  // The XDG rules tell programs to ignore a relative path here. An unset variable gives an empty
  // path, which is not absolute either, so both cases go on to HOME.
  const fs::path xdg = envOr("XDG_DATA_HOME", "");
  if (xdg.is_absolute()) return xdg / "hearthside";
  const std::string home = envOr("HOME", "");
  if (home.empty()) return {};
  return fs::path(home) / ".local" / "share" / "hearthside";
}

// The longest run one command line asks for: a day of game time.
constexpr double kMaxRunSeconds = 24 * 60 * 60;
// A day at 60 frames a second: 24 * 60 * 60 * 60 = 5,184,000 frames.
constexpr long long kMaxRunFrames = 24 * 60 * 60 * 60;

// Finite, and 0 to kMaxRunSeconds: NaN passes a plain range check.
const CLI::Validator kRunSeconds(
    [](const std::string& text) -> std::string {
      // CLI11 takes an empty answer as "accepted" and any other text as the error to show. The
      // upper bound also keeps the conversion from seconds to frames in runHeadless far inside the
      // range of a long long.
      double value = 0;
      if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 0 ||
          value > kMaxRunSeconds)
        return fmt::format("must be 0 to {:g} seconds", kMaxRunSeconds);
      return {};
    },
    "SECONDS");

// Overrides nothing but the frame, so it inherits "not interactive", no screenshotter and an empty
// stats line. runHeadless and setUpStandIns choose their behaviour by those answers, not by the
// --headless flag.
class HeadlessHost final : public Host {
 public:
  void frame(Engine& engine) override { engine.step(Engine::kFrameTime); }
};

// The result is never null: where no window opens, the reason is printed and the run goes on
// headless. Callers must therefore ask the host what it can do instead of trusting the flags.
std::unique_ptr<Host> makeHost(const Options& options, const fs::path& contentDir) {
  if (options.headless || options.validate) return std::make_unique<HeadlessHost>();
  WindowHostOptions window;
  window.contentDir = contentDir;
  window.fullscreen = options.fullscreen;
  // `frames` is tested for being given, not for its value, so --frames 0 also selects the fixed
  // step. Without one of these three the window follows the clock.
  window.fixedStep = options.drive || options.frames || options.secondsGiven;
  window.measure = options.stats;
  window.gles = options.gles;
  std::string problem;
  if (auto host = WindowHost::open(window, problem)) return host;
  std::cerr << "hearthside: no window backend available (" << problem << "); running headless\n";
  return std::make_unique<HeadlessHost>();
}

// Each level's engine gets a window of its own, stepped at the fixed frame time as fast as it
// draws: the bot's play is the same as headless, and can be watched.
std::function<BotRunOptions::FrameRunner(Engine&)> botWindow(const Options& options,
                                                             const fs::path& contentDir) {
  // `options` is captured by reference, so it must outlive the returned function; run keeps it
  // alive for the whole of runBot. The content path is copied.
  return [&options, contentDir](Engine& engine) -> BotRunOptions::FrameRunner {
    WindowHostOptions window;
    window.contentDir = contentDir;
    window.fixedStep = true;
    window.gles = options.gles;
    std::string problem;
    // Shared rather than unique because std::function needs a copyable callable. The runner
    // returned below holds the window, which closes when the last copy of that runner is gone.
    std::shared_ptr<WindowHost> host = WindowHost::open(window, problem);
    if (!host) {
      std::cerr << "hearthside: no window (" << problem << "); the bot plays headless\n";
      return nullptr;
    }
    // Must come before the first frame: it ties the window to this level's engine and applies a
    // saved render scale.
    host->attach(engine);
    return [host](Engine& e) { host->frame(e); };
  };
}

// The result is the exit code: 0 for valid content, 1 otherwise. Each error goes to standard error
// on its own line, while the closing verdict goes to standard output.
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

// May still be empty when neither the option nor the environment names a folder; openDataDir
// handles that case.
fs::path dataDirOf(const Options& options) {
  return options.dataDir.empty() ? defaultDataDir() : fs::path(options.dataDir);
}

// The saved settings, the analytics log and the navigation cache live in the data folder.
std::unique_ptr<SettingsStore> openDataDir(Engine& engine, const Options& options) {
  // Without a folder this returns before the analytics log or the navigation cache is given a
  // place, and the settings live in memory for this run.
  const fs::path dir = dataDirOf(options);
  if (dir.empty()) {
    Log::warning("no data folder (set HOME or pass --data-dir): settings are not kept");
    return SettingsStore::openInMemory();
  }
  AnalyticsLog::setDataDir(dir);
  NavMesh::of(engine)->setCacheDir(dir / "navcache");
  return SettingsStore::openFile(dir / "settings.db",
                                 [](const std::string& problem) { Log::warning(problem); });
}

// The front end first, as a player starts; a level asked for on the command line is played
// at once (tests, the bot, a developer), as is content without a front end.
std::string firstScene(const Options& options, const fs::path& contentDir) {
  // --scene wins over everything. With both scene files present, --level 3 gives MainScene and no
  // flags give Splash. MainScene is also the last resort without a check that it exists, so its
  // absence shows up as a load error in run.
  if (!options.scene.empty()) return options.scene;
  if (options.level && fs::exists(contentDir / "scenes" / "MainScene.json")) return "MainScene";
  return fs::exists(contentDir / "scenes" / "Splash.json") ? "Splash" : "MainScene";
}

// A plain headless run: notable moments on standard output with the time they happened, the
// rest of the log on standard error.
// In a window, a run of no given length lasts until the window is closed.
int runHeadless(Engine& engine, Host& host, const Options& options) {
  const bool untilClosed = host.interactive() && !options.frames && !options.secondsGiven;
  // Rounded, not cut off: the frame time has no exact binary form, so 40 seconds could come out
  // just under 2400 frames and lose the last one.
  const long long frames =
      options.frames ? *options.frames : std::llround(options.seconds / Engine::kFrameTime);
  // Nobody plays a plain headless run: the autopilot does, so its moments show play moving.
  Autopilot pilot;
  // Asks the host, not the flag: when a window was wanted but could not open, the autopilot plays
  // that run too.
  const bool piloted = options.autopilot && !host.interactive();
  // A quit request ends any run, even one with a set length, and is looked at before each frame.
  // The pilot acts ahead of the frame, so what it does is in place when the engine steps.
  for (long long i = 0; (untilClosed || i < frames) && !engine.quitRequested(); ++i) {
    if (piloted) pilot.beforeFrame(engine);
    host.frame(engine);
  }
  if (!options.screenshot.empty()) {
    // Taken after the last frame, so it shows the state the run ended in. An empty function means
    // the host has no picture, and an empty string from the call means the file was saved. A
    // failure makes the exit code 1.
    const auto shoot = host.screenshotter();
    const std::string error = shoot ? shoot(options.screenshot) : "screenshot needs window mode";
    if (!error.empty()) {
      std::cerr << "hearthside: " << error << '\n';
      return 1;
    }
  }
  return 0;
}

// The automation driver. Replies own standard output: anything else the process would print
// there (a stray print in game code) is sent to standard error instead.
int runDriver(Engine& engine, Host& host, const fs::path& contentDir) {
  // By default, writing to a pipe whose reader has gone kills the process. Ignored, the write
  // fails instead, and the reply callback below can report it.
  std::signal(SIGPIPE, SIG_IGN);
  std::FILE* replies = nullptr;
  // Duplicates the real standard output before descriptor 1 is redirected below; afterwards this
  // stream is the one way left to reach it.
  if (const int fd = ::dup(STDOUT_FILENO); fd >= 0) replies = ::fdopen(fd, "w");
  if (!replies) {
    std::cerr << "hearthside: cannot keep standard output for the driver\n";
    return 1;
  }
  // Flushed before the switch, so text already buffered still goes to the old standard output
  // instead of turning up on standard error.
  std::cout.flush();
  ::dup2(STDERR_FILENO, STDOUT_FILENO);

  DriverOptions options;
  options.loadSceneFile = [contentDir](const fs::path& file, Scene& into, Diagnostics& diag) {
    return readSceneFile(file, contentDir, into, diag);
  };
  // Engine and host are captured by reference; both belong to run and outlive the driver, which is
  // local here. Each driver step is one whole host frame, so a window also pumps events and draws.
  options.stepFrame = [&] { host.frame(engine); };
  options.screenshot = host.screenshotter();
  Driver driver(engine, std::move(options));
  // One reply is one line, flushed at once because the other end may be waiting for it before it
  // sends more. A false result tells the driver that the reply did not get out.
  driver.serve(std::cin, [replies](const std::string& reply) {
    std::fputs(reply.c_str(), replies);
    std::fputc('\n', replies);
    return std::fflush(replies) == 0;
  });
  std::fclose(replies);
  return 0;
}

// The local ad networks: a person at a window gets ads that fill and closes each card; a run
// nobody watches gets no fill unless asked, so the game's flow is never held up by a card.
bool setUpStandIns(Engine& engine, const Options& options, bool interactive) {
  // --dev can switch the development keys on but never off: if they are on already, leaving out
  // the flag changes nothing.
  Application::of(engine).setDevelopmentKeys(Application::of(engine).developmentKeys() ||
                                             options.dev);
  AdNetwork& network = AdNetwork::of(engine);
  // Without a person to close it, a card has to go away by itself.
  network.closesByItself = !interactive;
  // The parts are joined in the order default, environment, command line. At a window,
  // HEARTHSIDE_ADS=offline with --ads delay=0.5 gives "fill,offline,delay=0.5".
  std::string spec = interactive ? "fill" : "nofill";
  for (const std::string& more : {envOr("HEARTHSIDE_ADS", ""), options.ads})
    if (!more.empty()) spec += "," + more;
  AdOutcomes outcomes;
  // An empty string means the text was understood. Otherwise nothing below is applied, and run
  // ends with exit code 1.
  if (const std::string error = AdOutcomes::parse(spec, outcomes); !error.empty()) {
    std::cerr << "hearthside: --ads: " << error << '\n';
    return false;
  }
  network.outcomes = outcomes;
  Application::of(engine).setInternetReachable(outcomes.online);
  AdOutcomeSettings::install(engine).outcomes = spec;
  return true;
}

// Validation and bot runs leave early, before a host is chosen. The rest depends on its order:
// services, then settings, then the values the command line writes into them, then the host's
// attach, then the first scene. The result is the process's exit code.
int run(const Options& options) {
  const fs::path contentDir =
      options.contentDir.empty() ? defaultContentDir() : fs::path(options.contentDir);
  if (options.validate) return validate(contentDir);
  if (options.bot) {
    registerPlatformTypes();
    registerGameTypes();
    Log::setEcho(false);
    BotRunOptions bot;
    bot.contentDir = contentDir;
    // No level means every level.
    bot.level = options.allLevels ? std::nullopt : options.level;
    bot.carryOn = options.story;
    if (options.botWindow) bot.window = botWindow(options, contentDir);
    return runBot(bot, std::cout);
  }

  if (!fs::is_directory(contentDir)) {
    std::cerr << "hearthside: no content folder at " << contentDir.string() << '\n';
    return 1;
  }
  registerPlatformTypes();
  registerGameTypes();
  // Declared before the engine, so it is destroyed after it: the window is still there while the
  // engine shuts down.
  std::unique_ptr<Host> host = makeHost(options, contentDir);

  Engine engine;
  if (options.drive) {
    Log::setEcho(true);
  } else {
    Log::setEcho(false);
    // Not installed for the driver, whose standard output carries replies. A notable line at 3.5
    // seconds starts with "[   3.50s]", and each is flushed so that someone reading through a pipe
    // sees it as it happens.
    Log::setListener([&engine](const LogLine& line) {
      if (line.notable)
        std::cout << fmt::format("[{:7.2f}s] {}\n", engine.time().unscaledTime(), line.text)
                  << std::flush;
      else
        std::cerr << '[' << toString(line.level) << "] " << line.text << '\n';
    });
  }
  if (const std::string problem = BuildSettings::load(contentDir / "build_settings.json");
      !problem.empty()) {
    std::cerr << "hearthside: build settings: " << problem << '\n';
    return 1;
  }
  installPlatformServices(engine);
  if (!setUpStandIns(engine, options, host->interactive())) return 1;
  // Must come before the level and render scale below, which are written into this store. With a
  // data folder they are saved there, so a later run without those flags still finds them.
  engine.setSettings(openDataDir(engine, options));
#ifdef __ANDROID__
  // On a phone the content is the package's assets, read through SDL.
  installContentReaders(engine, render::packagedContentFiles(""));
#else
  installContentReaders(engine, contentDir);
#endif
  if (options.level) engine.settings().setInt("Level", *options.level);
  // The check on --date has already refused any text that does not parse, so the optional holds a
  // value here.
  if (!options.date.empty()) engine.time().setDate(*LocalDate::parse(options.date));
  // Written before attach, because the window reads this setting there and nowhere later. Zero can
  // stand for "not given" since the option's range starts above it.
  if (options.renderScale > 0.f)
    engine.settings().setFloat(render::kRenderScaleSetting, options.renderScale);
  host->attach(engine);

  int code = 0;
  const std::string scene = firstScene(options, contentDir);
  Diagnostics diag;
  // A scene that fails to load sets the exit code and falls through instead of returning, so the
  // log listener is still removed below.
  if (!engine.loadSceneNow(scene, diag)) {
    std::cerr << "hearthside: scene '" << scene << "' cannot be loaded:\n" << diag.joined();
    code = 1;
  } else if (options.drive) {
    code = runDriver(engine, *host, contentDir);
  } else {
    code = runHeadless(engine, *host, options);
  }
  if (options.stats) {
    const std::string line = host->stats();
    if (!line.empty()) std::cerr << "hearthside: " << line << '\n';
  }
  // Shutting down may still log; the listener must not outlive the engine it reads.
  Log::setListener({});
  Log::setEcho(true);
  return code;
}

}  // namespace

// Declares the options, parses them into `options` and hands over to run. The checks and the needs
// and excludes rules are applied during parsing, so run can rely on them.
int main(int argc, char** argv) {
  CLI::App cli{"Hearthside, a life-simulation game. Without a window it runs headless.",
               "hearthside"};
  Options options;
  cli.add_flag("--headless", options.headless, "Run without a window, at the fixed frame time");
  // The leading "!" makes this a negative flag: giving it sets `autopilot` to false, and leaving
  // it out keeps the default of true.
  cli.add_flag("!--no-autopilot", options.autopilot,
               "In a headless run, leave the level alone (by default an autopilot closes the "
               "instructions, walks a little and skips to the next level)");
  cli.add_flag("--dev", options.dev,
               "Development keys: T lets time run, x opens the level selector, z skips a level");
  cli.add_option("--ads", options.ads,
                 "Local ad outcomes, e.g. fill, nofill, closed, offline, rewarded=nofill, "
                 "delay=0.5 (see docs/ads.md)");
  cli.add_flag("--fullscreen", options.fullscreen, "Start the window full screen (F11 toggles)");
  cli.add_flag("--gles", options.gles,
               "Draw on an OpenGL ES 3.0 context, as on a phone (default OpenGL 3.3 core)");
  cli.add_option("--data-dir", options.dataDir,
                 "Folder of the saved settings (default $XDG_DATA_HOME/hearthside or "
                 "~/.local/share/hearthside)");
  cli.add_option("--content-dir", options.contentDir,
                 "Folder of scenes and prefabs (default $HEARTHSIDE_CONTENT, else the build's "
                 "content folder)");
  cli.add_option("--scene", options.scene,
                 "First scene (default Splash if the content has it, else MainScene)");
  // The pointer is kept so that --all can exclude this option further down.
  auto* level = cli.add_option("--level", options.level,
                               "Saves this level as the current one before starting (with --bot: "
                               "the one level to play)")
                    ->check(CLI::Range(0, kMaxLevelIndex));
  cli.add_option("--date", options.date,
                 "The local date the game sees, YYYY-MM-DD (default the system's), e.g. to "
                 "try the daily rewards")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            return LocalDate::parse(text) ? "" : "must be a day written YYYY-MM-DD";
          },
          "DATE"));
  // Kept for two uses: --frames excludes it, so that a run has one length at most, and its count
  // after parsing fills `secondsGiven`.
  auto* seconds =
      cli.add_option("--seconds", options.seconds, "Length of a headless run (default 40)")
          ->check(kRunSeconds);
  cli.add_option("--frames", options.frames, "Length of a headless run in frames")
      ->check(CLI::Range(0LL, kMaxRunFrames))
      ->excludes(seconds);
  cli.add_flag("--drive", options.drive,
               "Take JSON-line commands on standard input (docs/automation.md)");
  cli.add_flag("--validate", options.validate,
               "Check every content file, print each error, exit 1 if there are any");
  // Kept because --all, --story and --in-window need it; each of them without --bot is a parse
  // error.
  auto* bot = cli.add_flag("--bot", options.bot,
                           "Play levels headless with the level bot, each from a fresh saved "
                           "state; one line per level, exit 1 if any got stuck "
                           "(docs/automation.md)");
  cli.add_flag("--all", options.allLevels, "With --bot: every level (the default)")
      ->needs(bot)
      ->excludes(level);
  cli.add_flag("--story", options.story,
               "With --bot: one saved state for the whole run, each level starting from what "
               "the ones before it left (coins, the car, unlocked levels)")
      ->needs(bot);
  cli.add_flag("--in-window", options.botWindow,
               "With --bot: play in a window, each frame drawn, to watch the bot play")
      ->needs(bot);
  cli.add_option("--screenshot", options.screenshot,
                 "At the end of a run (--frames or --seconds), save the window's picture as PNG");
  cli.add_option("--render-scale", options.renderScale,
                 "Saves the fraction of the window's size the 3D scene is drawn at (0.25 to 1; "
                 "the interface is always full size). Without a saved one: 0.65 on a software "
                 "renderer, else full size up to 1920x1080 worth of pixels, and in play a step "
                 "smaller (down to 0.5) while frames run slower than 60 a second")
      ->check(CLI::Range(render::kMinRenderScale, render::kMaxRenderScale));
  cli.add_flag("--stats", options.stats,
               "On exit, print frames a second and draw calls a frame on standard error");
  // The macro contains a return: for --help or a bad command line it prints the text and leaves
  // main with CLI11's exit code, so nothing below runs.
  CLI11_PARSE(cli, argc, argv);
  options.secondsGiven = seconds->count() > 0;
  return run(options);
}
