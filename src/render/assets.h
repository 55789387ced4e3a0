#pragma once

#include <glm/glm.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {
class ContentFiles;
}

namespace hs::render {

// The content-relative file a content name stands for (<name><extension>, the first extension
// that exists). Only plain names are looked up, and only files that stay inside their top folder
// once links are followed; anything else reads as absent.
std::optional<std::string> findContent(const ContentFiles& files, std::string_view name,
                                       std::initializer_list<std::string_view> extensions);

// The width and height a PNG declares in its header; nothing when the bytes are not a PNG.
std::optional<glm::ivec2> pngSize(std::string_view bytes);

// A picture decoded to rows of RGBA bytes, the top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

// The picture <name>.png of the content, decoded. Nothing when there is no such file (silently)
// or it cannot be decoded (with the reason in `problem`).
std::optional<Picture> readPicture(const ContentFiles& files, std::string_view name,
                                   std::string& problem);

// The bytes of the sound clip `name`: <name>.wav, else .ogg, else the same under sounds/. Nothing
// when there is no such file; `found` names the file read.
std::optional<std::string> readSound(const ContentFiles& files, std::string_view name,
                                     std::string& found, std::string& problem);

}  // namespace hs::render
