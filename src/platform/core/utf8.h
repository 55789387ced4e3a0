#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace hs {

// Bytes of the UTF-8 character that starts at `at`, so typed-out text never shows half a
// character; a stray byte counts as one, and a sequence cut short ends with the text.
inline size_t utf8CharacterLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 1;
  if ((lead & 0xE0) == 0xC0)
    length = 2;
  else if ((lead & 0xF0) == 0xE0)
    length = 3;
  else if ((lead & 0xF8) == 0xF0)
    length = 4;
  return std::min(length, text.size() - at);
}

}  // namespace hs
