/*
 * Settings integers pass through one clamp on reading and on writing, so callers hold a number
 * inside the range they named.
 */
#include "game/saved_ints.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/settings/settings_store.h"

namespace hs {

int clampedInt(int64_t value, int lowest, int highest) {
  // Clamping in 64 bits first keeps the cast lossless: 2147483648 with a highest of 999999999
  // gives 999999999 instead of wrapping negative.
  return static_cast<int>(std::clamp<int64_t>(value, lowest, highest));
}

int readSavedInt(const SettingsStore& store, std::string_view key, int fallback, int lowest,
                 int highest) {
  const int saved = store.getInt(key, fallback);
  const int kept = clampedInt(saved, lowest, highest);
  if (kept != saved)
    Log::warning(fmt::format("saved \"{}\" {} is outside {} to {}: read as {}", key, saved, lowest,
                             highest, kept));
  return kept;
}

int writeSavedInt(SettingsStore& store, std::string_view key, int64_t value, int lowest,
                  int highest) {
  const int kept = clampedInt(value, lowest, highest);
  store.setInt(key, kept);
  return kept;
}

}  // namespace hs
