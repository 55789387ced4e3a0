#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hs::render {

// A quad of one glyph: screen pixels (origin top left) and atlas coordinates.
struct GlyphQuad {
  glm::vec2 min, max;
  glm::vec2 uvMin, uvMax;
};

// A TrueType font baked at two sizes into one single-channel atlas with stb_truetype, and laid
// out into boxes: word wrap, explicit line breaks, nine alignments. Text is UTF-8; characters
// the atlas lacks show as '?'.
class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Bakes the TrueType font in `ttf`; `name` is how messages call it.
  bool load(std::string_view ttf, std::string_view name, std::string& error);
  bool loaded() const { return !atlas_.empty(); }
  int atlasSize() const { return kAtlasSize; }
  const std::vector<unsigned char>& atlas() const { return atlas_; }

  // Glyph quads for `text` at `pixelSize` inside the box; alignment 0..8 reads the box as a 3x3
  // grid from the top left (4 centres).
  void layout(std::string_view text, float pixelSize, glm::vec2 boxMin, glm::vec2 boxMax,
              int alignment, std::vector<GlyphQuad>& out) const;
  // The width of one line of text at that size.
  float lineWidth(std::string_view text, float pixelSize) const;

  static constexpr int kAtlasSize = 1024;

 private:
  struct Baked;
  const Baked& bakedFor(float pixelSize) const;
  float advance(const Baked& baked, char32_t c, float scale) const;

  std::vector<unsigned char> atlas_;
  std::vector<std::unique_ptr<Baked>> sizes_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.f;  // per pixel of size
};

// Splits UTF-8 into code points; a broken sequence reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace hs::render
