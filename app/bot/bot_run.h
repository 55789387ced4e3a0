#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

#include "bot/level_bot.h"

namespace hs {

class Engine;

struct BotRunOptions {
  std::filesystem::path contentDir;
  std::optional<int> level;  // one level; without it, every level zone of the game scene
  BotPatience patience;
  // One saved state for the whole run, as a player's game has: coins, the car, the tiger and the
  // unlocked levels carry from each level into the next.
  bool carryOn = false;
  // Plays in a window: given each level's engine before its game scene loads, returns what runs
  // one frame there (the window's events, the step, the drawing); empty plays headless.
  using FrameRunner = std::function<void(Engine&)>;
  std::function<FrameRunner(Engine&)> window;
};

// Plays each level from a fresh, in-memory saved state (or, with `carryOn`, the state the levels
// before it left) with "Level" = N, one engine per level,
// headless at the fixed frame time. Prints a line per level and a summary with the play speed
// to `out`. Returns 0 if every level was finished, 1 if any got stuck.
int runBot(const BotRunOptions& options, std::ostream& out);

}  // namespace hs
