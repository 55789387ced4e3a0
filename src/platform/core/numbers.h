#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

// Numbers from outside (content, driver requests, saved data) are narrowed only when they fit:
// a value that does not fit is refused, never wrapped, truncated or turned into infinity.

namespace hs {

// The integer JSON number as T, or nullopt if it is not an integer or does not fit T.
template <std::integral T>
std::optional<T> fittingInt(const nlohmann::json& j) {
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (!std::in_range<T>(u)) return std::nullopt;
    return static_cast<T>(u);
  }
  if (j.is_number_integer()) {
    const int64_t s = j.get<int64_t>();
    if (!std::in_range<T>(s)) return std::nullopt;
    return static_cast<T>(s);
  }
  return std::nullopt;
}

// The JSON number as a finite float, or nullopt if it is not a number or lies beyond float range.
std::optional<float> fittingFloat(const nlohmann::json& j);
std::optional<float> fittingFloat(double value);

// "4294967346 does not fit an int (-2147483648 to 2147483647)", for an integer that did not fit.
std::string intRangeProblem(const nlohmann::json& j, int64_t lowest, uint64_t highest);

template <std::integral T>
std::string intRangeProblem(const nlohmann::json& j) {
  return intRangeProblem(j, static_cast<int64_t>(std::numeric_limits<T>::lowest()),
                         static_cast<uint64_t>(std::numeric_limits<T>::max()));
}

// "1e+39 is beyond the range of a float".
std::string floatRangeProblem(const nlohmann::json& j);

}  // namespace hs
