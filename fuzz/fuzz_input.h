#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace hs::fuzz {

// A folder of this process's own for the files the readers under test open, removed at exit.
const std::filesystem::path& scratchDir();
// Writes the input to `file` (in the scratch folder) byte for byte.
void writeInput(const std::filesystem::path& file, const uint8_t* data, size_t size);

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace hs::fuzz
