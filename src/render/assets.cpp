#include "render/assets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/scene/content_paths.h"

namespace hs::render {

namespace fs = std::filesystem;

std::optional<fs::path> findAsset(const fs::path& contentDir, std::string_view name,
                                  std::initializer_list<std::string_view> extensions) {
  if (!plainNameProblem(name).empty()) return std::nullopt;
  std::error_code ec;
  for (std::string_view extension : extensions) {
    const fs::path file = contentDir / (std::string(name) + std::string(extension));
    if (fs::is_regular_file(file, ec) && resolvesOutside(contentDir, file).empty()) return file;
  }
  return std::nullopt;
}

std::optional<glm::ivec2> pngSize(const fs::path& file) {
  // Signature, then the first chunk, which must be IHDR: length, type, width, height.
  std::array<unsigned char, 24> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
      !std::equal(head.begin() + 12, head.begin() + 16, "IHDR"))
    return std::nullopt;
  const auto word = [&](size_t at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) |
           (uint32_t(head[at + 2]) << 8) | uint32_t(head[at + 3]);
  };
  const uint32_t w = word(16), h = word(20);
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return std::nullopt;
  return glm::ivec2(int(w), int(h));
}

}  // namespace hs::render
