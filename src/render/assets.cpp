/*
 * Resolves content names to files and loads them as decoded pictures or sound bytes. readPicture
 * and readSound both go through findContent, then pass the relative path it returns to
 * ContentFiles::read. An empty result with `problem` untouched means that no file was found.
 * pngSize stands apart and works on bytes the caller already holds.
 */
#include "render/assets.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/scene/content_files.h"
#include "platform/scene/content_paths.h"

namespace hs::render {

std::optional<std::string> findContent(const ContentFiles& files, std::string_view name,
                                       std::initializer_list<std::string_view> extensions) {
  if (!plainNameProblem(name).empty()) return std::nullopt;
  for (std::string_view extension : extensions) {
    std::string relative = std::string(name) + std::string(extension);
    // The order of `extensions` is the order of preference. A candidate that leaves its folder is
    // passed over, and the next extension is still tried.
    if (files.stamp(relative) && files.leavesItsFolder(relative).empty()) return relative;
  }
  return std::nullopt;
}

std::optional<glm::ivec2> pngSize(std::string_view bytes) {
  // Signature, then the first chunk, which must be IHDR: length, type, width, height.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 8 bytes of signature, then 4 each for length, type, width and height, so the reads below stay
  // in bounds.
  if (bytes.size() < 24) return std::nullopt;
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  for (size_t i = 0; i < 8; ++i)
    if (byte(i) != kSignature[i]) return std::nullopt;
  if (bytes.substr(12, 4) != "IHDR") return std::nullopt;
  const auto word = [&](size_t at) {
    return (uint32_t(byte(at)) << 24) | (uint32_t(byte(at + 1)) << 16) |
           (uint32_t(byte(at + 2)) << 8) | uint32_t(byte(at + 3));
  };
  const uint32_t w = word(16), h = word(20);
  // The cap of 1048576 also keeps both values within int.
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return std::nullopt;
  return glm::ivec2(int(w), int(h));
}

std::optional<Picture> readPicture(const ContentFiles& files, std::string_view name,
                                   std::string& problem) {
  const std::optional<std::string> file = findContent(files, name, {".png"});
  if (!file) return std::nullopt;
  std::string bytes;
  if (!files.read(*file, bytes, problem)) {
    problem = files.display(*file) + ": " + problem;
    return std::nullopt;
  }
  Picture picture;
  int channels = 0;
  // stb_image takes the length as an int, so larger data must not reach the cast.
  unsigned char* pixels =
      bytes.size() > size_t(INT_MAX)
          ? nullptr
          : stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  int(bytes.size()), &picture.width, &picture.height, &channels, 4);
  if (!pixels) {
    problem = "picture " + files.display(*file) + " cannot be read: " +
              (bytes.size() > size_t(INT_MAX) ? "too large" : stbi_failure_reason());
    return std::nullopt;
  }
  // Multiplying as size_t matters: 40000 x 20000 x 4 bytes would overflow an int.
  picture.rgba.assign(pixels, pixels + size_t(picture.width) * size_t(picture.height) * 4);
  stbi_image_free(pixels);
  return picture;
}

std::optional<std::string> readSound(const ContentFiles& files, std::string_view name,
                                     std::string& found, std::string& problem) {
  std::optional<std::string> file = findContent(files, name, {".wav", ".ogg"});
  if (!file) file = findContent(files, "sounds/" + std::string(name), {".wav", ".ogg"});
  if (!file) return std::nullopt;
  // Set before the read, so a caller can name the file even when reading it fails.
  found = files.display(*file);
  std::string bytes;
  if (!files.read(*file, bytes, problem)) return std::nullopt;
  return bytes;
}

}  // namespace hs::render
