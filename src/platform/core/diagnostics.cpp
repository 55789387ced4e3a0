/*
 * Heads each error with the places open at that moment: "level", "Door" and ".speed" with message
 * "bad" give "level: Door.speed: bad", and empty places add nothing.
 */
#include "platform/core/diagnostics.h"

namespace hs {

void Diagnostics::error(const std::string& message) {
  std::string line;
  for (const std::string& place : places_) {
    if (place.empty()) continue;
    if (!line.empty()) line += place.front() == '.' || place.front() == '[' ? "" : ": ";
    line += place;
  }
  errors_.push_back(line.empty() ? message : line + ": " + message);
}

std::string Diagnostics::joined() const {
  std::string all;
  for (const std::string& e : errors_) all += e + "\n";
  return all;
}

}  // namespace hs
