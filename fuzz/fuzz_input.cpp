/*
 * Gives the fuzz harnesses a temporary folder, created on first use and named by process id so
 * parallel runs stay apart, and writes their raw input to files.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace hs::fuzz {

namespace fs = std::filesystem;

const fs::path& scratchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("hs-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratchDir(), ec);
    });
    return d;
  }();
  return dir;
}

void writeInput(const fs::path& file, const uint8_t* data, size_t size) {
  // Truncation keeps a shorter input from ending in the previous one's bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace hs::fuzz
