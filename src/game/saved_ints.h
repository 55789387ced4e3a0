#pragma once

#include <cstdint>
#include <string_view>

namespace hs {

class SettingsStore;

// Saved ints are clamped to what they mean when they are read and when they are written: a
// store edited by hand, or a sum that ran past the end, never shows as a negative balance or
// points the game past its tables (docs/game-scene.md, "Saved keys").

// The most coins a balance holds: what the coin bar can show.
inline constexpr int kMaxCoins = 999'999'999;
// Level indices: far beyond the levels there are, small enough that one more never overflows.
inline constexpr int kMaxLevelIndex = 9'999;
// The number of a bought car or tiger: a look from the shop's tables, never negative.
inline constexpr int kMaxItemNumber = 999;

// `value` kept inside lowest..highest.
int clampedInt(int64_t value, int lowest, int highest);

// The saved int, clamped; a value that had to be clamped is logged as a warning.
int readSavedInt(const SettingsStore& store, std::string_view key, int fallback, int lowest,
                 int highest);

// Saves `value` clamped, and returns what was saved.
int writeSavedInt(SettingsStore& store, std::string_view key, int64_t value, int lowest,
                  int highest);

}  // namespace hs
