#pragma once

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace hs {

// The element of a per-level array for `level`, or nothing when the array is too short (a
// scene mistake: logged, once per owner and field, and the step is skipped as if it were unset).
template <typename T>
const T* levelEntry(const Component& owner, std::string_view field, const std::vector<T>& array,
                    int level, bool& reported) {
  if (level >= 0 && static_cast<size_t>(level) < array.size())
    return &array[static_cast<size_t>(level)];
  if (!reported)
    Log::warning(fmt::format("{} on '{}': '{}' has {} entries, none for level index {}",
                             owner.type().name, owner.object().path(), field, array.size(), level));
  reported = true;
  return nullptr;
}

}  // namespace hs
