#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace hs::render {

// The file a content name stands for (<contentDir>/<name><extension>, the first extension
// that exists). Only plain names are looked up, and only files that stay inside the content
// folder once links are followed; anything else reads as absent.
std::optional<std::filesystem::path> findAsset(const std::filesystem::path& contentDir,
                                               std::string_view name,
                                               std::initializer_list<std::string_view> extensions);

// The width and height a PNG file declares in its header; nothing when the file cannot be
// read or is not a PNG.
std::optional<glm::ivec2> pngSize(const std::filesystem::path& file);

}  // namespace hs::render
