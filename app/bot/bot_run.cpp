#include "bot/bot_run.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <system_error>

#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/navigation/navmesh.h"
#include "platform/platform_types.h"
#include "platform/scene/parsed_content.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"

namespace hs {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

struct LevelRun {
  std::optional<BotOutcome> outcome;
  double playSeconds = 0.0;
  double wallSeconds = 0.0;
  double playingSeconds = 0.0;  // of the wall time, the frames of play without the loading
  int levelCount = 0;           // level zones of the game scene
};

// A folder of this run's own, removed when the run ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code error;
    path_ = fs::temp_directory_path(error) / fmt::format("hearthside-bot-{}", ::getpid());
    fs::create_directories(path_, error);
    if (error) path_.clear();
  }
  ~TemporaryFolder() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A report line per level, whatever the text it quotes.
std::string oneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, "; ");
  return text;
}

LevelRun playLevel(const BotRunOptions& options, const fs::path& workFolder,
                   const std::shared_ptr<ParsedContent>& content, int level) {
  LevelRun run;
  const auto wallStart = Clock::now();
  Engine engine;
  installPlatformServices(engine);
  const fs::path navCache = workFolder;
  if (options.carryOn && !workFolder.empty())
    engine.setSettings(SettingsStore::openFile(workFolder / "story.db"));
  else
    engine.setSettings(SettingsStore::openInMemory());
  if (!navCache.empty()) NavMesh::of(engine)->setCacheDir(navCache);
  installContentReaders(engine, content);
  engine.settings().setInt("Level", level);

  // Declared after the engine, so that the window goes before the engine it draws.
  const BotRunOptions::FrameRunner frame = options.window ? options.window(engine) : nullptr;
  LevelBot bot(engine, options.patience);
  Log::setListener([&](const LogLine& line) {
    bot.heard(line);
    if (line.level != LogLevel::Info)
      std::cerr << fmt::format("[level {}] {}: {}\n", level, toString(line.level), line.text);
  });
  Diagnostics diag;
  if (!engine.loadSceneNow("MainScene", diag)) {
    run.outcome = BotOutcome{false, "loading MainScene", oneLine(diag.joined())};
  } else {
    if (const GameManager* game = GameManager::Instance.get())
      run.levelCount = static_cast<int>(game->LevelZones.size());
    // The game would play its last level instead: that is not the level asked for.
    if (run.levelCount > 0 && level >= run.levelCount)
      run.outcome =
          BotOutcome{false, "the start of the level",
                     fmt::format("the game has level zones 0 to {} only", run.levelCount - 1)};
    const auto playStart = Clock::now();
    while (!run.outcome && !bot.done() && !engine.quitRequested()) {
      bot.beforeFrame();
      if (bot.done()) break;
      if (frame)
        frame(engine);
      else
        engine.step(Engine::kFrameTime);
      // The log keeps lines for whoever drains it; nobody else does here.
      if (engine.time().frameCount() % 600 == 0) Log::drain();
    }
    run.playingSeconds = std::chrono::duration<double>(Clock::now() - playStart).count();
    if (!run.outcome) run.outcome = bot.outcome();
    if (!run.outcome) run.outcome = BotOutcome{false, "the game", "it asked to quit"};
    run.playSeconds = bot.playSeconds();
  }
  Log::setListener({});
  Log::drain();
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
  return run;
}

std::string lineFor(int level, const LevelRun& run) {
  const BotOutcome& outcome = *run.outcome;
  if (outcome.finished)
    return fmt::format("level {}: finished in {:.0f} s of play ({:.0f} ms)", level, run.playSeconds,
                       run.wallSeconds * 1000.0);
  return fmt::format("level {}: stuck at {}: {}", level, outcome.where, outcome.why);
}

}  // namespace

int runBot(const BotRunOptions& options, std::ostream& out) {
  // The game scene's navigation mesh is built once and read back for every later level.
  TemporaryFolder navCache;
  // And content is parsed once: each level's engine loads the game scene as a level change does.
  const auto content = std::make_shared<ParsedContent>(folderContentFiles(options.contentDir));
  int first = options.level.value_or(0);
  int last = first;
  bool anyStuck = false;
  double play = 0.0, wall = 0.0, playing = 0.0;
  int played = 0;
  for (int level = first; level <= last; ++level) {
    const LevelRun run = playLevel(options, navCache.path(), content, level);
    // Playing every level: the first game scene says how many there are.
    if (!options.level && level == first) last = std::max(first, run.levelCount - 1);
    out << lineFor(level, run) << '\n' << std::flush;
    anyStuck = anyStuck || !run.outcome->finished;
    play += run.playSeconds;
    wall += run.wallSeconds;
    playing += run.playingSeconds;
    ++played;
  }
  const auto speed = [play](double seconds) { return seconds > 0.0 ? play / seconds : 0.0; };
  out << fmt::format(
      "played {} level{}, {:.0f} s of play in {:.2f} s: {:.0f}x real time ({:.0f}x without "
      "loading the scenes)\n",
      played, played == 1 ? "" : "s", play, wall, speed(wall), speed(playing));
  return anyStuck ? 1 : 0;
}

}  // namespace hs
