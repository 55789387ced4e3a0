/*
 * Bakes a TrueType font into one atlas at two sizes and turns UTF-8 text into positioned glyph
 * quads. load fills the atlas, the glyph tables and the vertical metrics that the const methods
 * then read. Measuring and layout share a path: bakedFor picks a table, decodeUtf8 yields code
 * points, find locates each glyph, and baked units are scaled by pixelSize over the baked size. A
 * character outside the baked ranges borrows the glyph of '?'.
 */
#include "render/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace hs::render {

namespace {

struct Range {
  char32_t first;
  int count;
};
// Latin letters with their accents, and the punctuation writers reach for.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 24}, {0x20AC, 1}};

}  // namespace

// chars[r][k] holds the glyph of code point kRanges[r].first + k, so the tables and kRanges must
// keep the same order.
struct Font::Baked {
  float size = 0;
  std::vector<stbtt_packedchar> chars[std::size(kRanges)];
};

// Defined here because destroying the unique_ptrs in sizes_ needs Baked to be a complete type,
// which it is not in the header.
Font::Font() = default;
Font::~Font() = default;

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (extra < 0 || (extra > 0 && i + size_t(extra) >= text.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: for C3 A9 it leaves 3, and (3 << 6) | 0x29
    // gives U+00E9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    // After a broken sequence only the lead byte is skipped, so a valid character right behind it
    // still gets decoded.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

bool Font::load(std::string_view ttf, std::string_view name, std::string& error) {
  const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
  stbtt_fontinfo info;
  // stb_truetype trusts the tables it is given; a file too short for a header is refused here.
  if (ttf.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 ||
      !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
    error = std::string(name) + " is not a TrueType font";
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // At this scale ascent minus descent is one pixel, so the stored metrics need only be multiplied
  // by a pixel size.
  const float unit = stbtt_ScaleForPixelHeight(&info, 1.f);
  ascent_ = float(ascent) * unit;
  descent_ = float(descent) * unit;
  lineGap_ = float(gap) * unit;

  std::vector<unsigned char> atlas(size_t(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, atlas.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
    error = "cannot bake the font";
    return false;
  }
  // Small text from a finely sampled small bake, large text from a large one: both stay sharp.
  sizes_.clear();
  // The sizes must ascend, since bakedFor takes the first one that is large enough.
  for (float size : {22.f, 56.f}) {
    auto baked = std::make_unique<Baked>();
    baked->size = size;
    stbtt_PackSetOversampling(&pack, size < 30.f ? 2 : 1, size < 30.f ? 2 : 1);
    stbtt_pack_range ranges[std::size(kRanges)];
    for (size_t r = 0; r < std::size(kRanges); ++r) {
      baked->chars[r].resize(size_t(kRanges[r].count));
      ranges[r] = {};
      ranges[r].font_size = size;
      ranges[r].first_unicode_codepoint_in_range = int(kRanges[r].first);
      ranges[r].num_chars = kRanges[r].count;
      // stb_truetype writes through this pointer while packing, so the vector must not be resized
      // after this.
      ranges[r].chardata_for_range = baked->chars[r].data();
    }
    if (!stbtt_PackFontRanges(&pack, data, 0, ranges, int(std::size(kRanges)))) {
      stbtt_PackEnd(&pack);
      error = "the font does not fit its atlas";
      return false;
    }
    sizes_.push_back(std::move(baked));
  }
  stbtt_PackEnd(&pack);
  atlas_ = std::move(atlas);
  return true;
}

// Allows enlarging a bake by up to a quarter: 22 serves text up to about 27.5 pixels, and 56
// serves everything above. sizes_ must not be empty, which is why callers test loaded() first.
const Font::Baked& Font::bakedFor(float pixelSize) const {
  for (const auto& baked : sizes_)
    if (baked->size >= pixelSize * 0.8f) return *baked;
  return *sizes_.back();
}

namespace {

// Sets range and index only on a hit: U+2014 gives range 2, index 4.
const stbtt_packedchar* find(const std::vector<stbtt_packedchar> (&chars)[std::size(kRanges)],
                             char32_t c, int& range, int& index) {
  for (size_t r = 0; r < std::size(kRanges); ++r)
    if (c >= kRanges[r].first && c < kRanges[r].first + char32_t(kRanges[r].count)) {
      range = int(r);
      index = int(c - kRanges[r].first);
      return &chars[r][size_t(index)];
    }
  return nullptr;
}

}  // namespace

float Font::advance(const Baked& baked, char32_t c, float scale) const {
  int range = 0, index = 0;
  const stbtt_packedchar* pc = find(baked.chars, c, range, index);
  if (!pc) pc = find(baked.chars, U'?', range, index);
  return pc ? pc->xadvance * scale : 0.f;
}

float Font::lineWidth(std::string_view text, float pixelSize) const {
  if (!loaded()) return 0.f;
  const Baked& baked = bakedFor(pixelSize);
  const float scale = pixelSize / baked.size;
  float w = 0.f;
  for (char32_t c : decodeUtf8(text)) w += advance(baked, c, scale);
  return w;
}

void Font::layout(std::string_view text, float pixelSize, glm::vec2 boxMin, glm::vec2 boxMax,
                  int alignment, std::vector<GlyphQuad>& out) const {
  if (!loaded() || text.empty() || pixelSize <= 0.f) return;
  const Baked& baked = bakedFor(pixelSize);
  const float scale = pixelSize / baked.size;
  const std::u32string chars = decodeUtf8(text);
  const float width = std::max(boxMax.x - boxMin.x, 1.f);

  // Greedy word wrap: a line breaks at the last space that still fits, or mid-word when a
  // single word is wider than the box.
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  size_t start = 0;
  while (start <= chars.size()) {
    float w = 0.f, wAtSpace = 0.f;
    size_t i = start, lastSpace = std::u32string::npos;
    for (; i < chars.size() && chars[i] != U'\n'; ++i) {
      const float a = advance(baked, chars[i], scale);
      // Noted before the overflow test, so a space that does not fit can itself be the break; the
      // width kept leaves the space out.
      if (chars[i] == U' ') lastSpace = i, wAtSpace = w;
      // Requiring i > start puts at least one character on each wrapped line; without it a box
      // narrower than a glyph would loop for ever. With glyphs 10 wide in a box of 50, "ab cde"
      // overflows at 'e' and breaks after "ab", width 20.
      if (w + a > width && i > start) {
        if (lastSpace != std::u32string::npos) {
          lines.push_back({start, lastSpace, wAtSpace});
          i = lastSpace + 1;
        } else {
          lines.push_back({start, i, w});
        }
        start = i;
        w = 0.f;
        lastSpace = std::u32string::npos;
        // Cancels the loop's ++i, so measuring resumes exactly at the new start.
        --i;
        continue;
      }
      w += a;
    }
    lines.push_back({start, i, w});
    if (i >= chars.size()) break;
    // After a final line break start equals chars.size(), and the outer loop runs once more to add
    // the empty last line.
    start = i + 1;  // past the line break
  }

  const float lineHeight = (ascent_ - descent_ + lineGap_) * pixelSize;
  const float blockHeight = lineHeight * float(lines.size());
  // Alignment 5, for example, is row 1, column 2: middle right.
  const int row = std::clamp(alignment, 0, 8) / 3, column = std::clamp(alignment, 0, 8) % 3;
  float y = row == 0   ? boxMin.y
            : row == 1 ? 0.5f * (boxMin.y + boxMax.y - blockHeight)
                       : boxMax.y - blockHeight;
  for (const Line& line : lines) {
    float x = column == 0   ? boxMin.x
              : column == 1 ? 0.5f * (boxMin.x + boxMax.x - line.width)
                            : boxMax.x - line.width;
    const float baseline = y + ascent_ * pixelSize;
    for (size_t i = line.begin; i < line.end; ++i) {
      int range = 0, index = 0;
      const stbtt_packedchar* pc = find(baked.chars, chars[i], range, index);
      if (!pc) pc = find(baked.chars, U'?', range, index);
      if (!pc) continue;
      if (chars[i] != U' ') {
        float qx = 0.f, qy = 0.f;
        stbtt_aligned_quad q;
        // The pen passed in stays at zero, so the quad comes back relative to the baseline in
        // baked pixels; x is advanced below in scaled pixels instead.
        stbtt_GetPackedQuad(baked.chars[range].data(), kAtlasSize, kAtlasSize, index, &qx, &qy, &q,
                            0);
        out.push_back({{x + q.x0 * scale, baseline + q.y0 * scale},
                       {x + q.x1 * scale, baseline + q.y1 * scale},
                       {q.s0, q.t0},
                       {q.s1, q.t1}});
      }
      // Must match what advance() returns, or the drawn line would differ from the width it was
      // wrapped and aligned by.
      x += pc->xadvance * scale;
    }
    y += lineHeight;
  }
}

}  // namespace hs::render
