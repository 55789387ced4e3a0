/*
 * Narrows doubles and JSON numbers to float, and words the messages for numbers that do not fit.
 */
#include "platform/core/numbers.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace hs {

std::optional<float> fittingFloat(double value) {
  // The check comes before the cast because converting a double beyond float's range is undefined.
  // Only range matters: 1e39 is refused, while 0.1 is rounded to the nearest float.
  if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(value);
}

std::optional<float> fittingFloat(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  return fittingFloat(j.get<double>());
}

std::string intRangeProblem(const nlohmann::json& j, int64_t lowest, uint64_t highest) {
  // Only the exact limits of int are called "an int"; limits of 0 and 255 read "this whole number
  // (0 to 255)".
  const char* name = lowest == std::numeric_limits<int>::lowest() &&
                             highest == uint64_t(std::numeric_limits<int>::max())
                         ? "an int"
                         : "this whole number";
  return fmt::format("{} does not fit {} ({} to {})", j.dump(), name, lowest, highest);
}

std::string floatRangeProblem(const nlohmann::json& j) {
  return fmt::format("{} is beyond the range of a float", j.dump());
}

}  // namespace hs
