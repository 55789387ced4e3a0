/*
 * Draws a laid-out interface as quads whose vertices carry their own colour, shape and mode. The
 * helpers turn elements into corners, and push collects them in paint order and groups neighbours
 * into runs that share a program variant and a sprite. One upload and one draw call per run then
 * follow, so elements overlap as the layout orders them while calls stay few. Positions are window
 * pixels with y growing downwards. init has to succeed before draw, and draw empties the vertex
 * and run lists first, so the helpers that push quads belong between that point and the upload.
 */
#include "render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>

#include "platform/input/touch_controls.h"
#include "platform/minimap/minimap.h"
#include "platform/scene/content_files.h"
#include "platform/ui/widgets.h"
#include "render/assets.h"
#include "render/component_of.h"
#include "render/goal_markers.h"
#include "render/gpu.h"
#include "render/minimap_view.h"

namespace hs::render {

namespace {

// The attribute locations have to match the floatAttribute calls in init. Pixels become clip space
// with y flipped: in a window of 800 by 600, (0, 0) lands on (-1, 1) and (800, 600) on (1, -1).
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vMode = aMode;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

// One body, compiled once for each kind of quad: a software renderer works out both sides of
// every branch for every pixel, so a quad pays only for the lookups and arithmetic its kind needs.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vMode;
uniform sampler2D uFont;
uniform sampler2D uSprite;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor;
#if defined(GLYPH)
  c.a *= texture(uFont, vUv).r;
#elif !defined(PLAIN)
#ifdef SPRITE
  c *= texture(uSprite, vUv);
#endif
  // Signed distance to the rounded rectangle: negative inside; the edge is soft over
  // vMode.w pixels (one for crisp shapes, more for shadows).
  vec2 q = abs(vLocal) - vShape.xy + vShape.z;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
  c.a *= clamp(0.5 - d / max(vMode.w, 1.0), 0.0, 1.0);
  if (vShape.w > 0.0) c.rgb = mix(c.rgb, c.rgb * 0.7, clamp(d + vShape.w + 0.5, 0.0, 1.0));
#ifdef RADIAL
  // Radial fill: clockwise from twelve o'clock (window rows grow downwards).
  float turn = atan(vLocal.x, -vLocal.y) / 6.2831853;
  if (turn < 0.0) turn += 1.0;
  if (turn > vMode.z) c.a = 0.0;
#endif
#endif
  fragColor = c;
}
)";

// The program variants, by the quad's kind (Vertex::mode).
enum Kind : size_t { kPlain, kGlyph, kShape, kSprite, kRadialShape, kRadialSprite, kKinds };
// Indexed by Kind, so the order must follow the enum. The empty entry is kShape: with nothing
// defined, the fragment body keeps the rounded rectangle but no sprite lookup and no radial cut.
constexpr const char* kKindDefines[kKinds] = {
    "#define PLAIN\n",  "#define GLYPH\n",  "",
    "#define SPRITE\n", "#define RADIAL\n", "#define SPRITE\n#define RADIAL\n"};

// mode.x holds -1 for plain, 0 for a shape, 1 for a sprite and 2 for a glyph; the limits lie
// halfway between, so exact float equality is not needed. A mode.y of 2 means a radial fill and
// counts only for shapes and sprites.
size_t kindOf(const glm::vec4& mode) {
  if (mode.x < -0.5f) return kPlain;
  if (mode.x > 1.5f) return kGlyph;
  const bool sprite = mode.x > 0.5f, radial = mode.y > 1.5f;
  return radial ? (sprite ? kRadialSprite : kRadialShape) : (sprite ? kSprite : kShape);
}

glm::vec4 toVec(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// The interface palette; docs/rendering.md ("The interface") lists it.
constexpr glm::vec4 kCream{0.99f, 0.95f, 0.88f, 1.f};
constexpr glm::vec4 kCreamDark{0.84f, 0.78f, 0.70f, 1.f};
constexpr glm::vec4 kAccent{0.36f, 0.72f, 0.47f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kShadow{0.f, 0.f, 0.f, 0.32f};

// Alpha is kept, so a translucent widget darkens without becoming more solid.
glm::vec4 pressedLook(glm::vec4 c) {
  return {glm::vec3(c) * 0.75f, c.a};
}

// Pulls the colour 70% of the way to its own brightness, then dims and thins it. For the red of
// kAccent: grey is about 0.58, the mix gives 0.52 and the dimming 0.44. draw applies this after
// pressedLook when both hold.
glm::vec4 disabledLook(glm::vec4 c) {
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {glm::mix(glm::vec3(c), glm::vec3(grey), 0.7f) * 0.85f, c.a * 0.75f};
}

}  // namespace

UiRenderer::~UiRenderer() {
  // The GL entry points are pointers filled at run time; while this one is null there is nothing
  // to delete with. Names still 0 are ignored by GL, so a half-finished init is cleaned up here
  // too.
  if (!gl::DeleteProgram) return;
  gl::DeleteTextures(1, &fontTexture_);
  gl::DeleteBuffers(1, &buffer_);
  gl::DeleteVertexArrays(1, &vao_);
  for (const Program& p : programs_) gl::DeleteProgram(p.id);
}

// Returns false only when a program does not build. A missing or unreadable font also fills
// `error` but returns true, so a caller has to look at the text even after success.
bool UiRenderer::init(std::shared_ptr<const ContentFiles> files, std::string& error) {
  files_ = std::move(files);
  // programs_ is indexed by Kind here and in draw; a new kind without a larger array stops the
  // build.
  static_assert(std::tuple_size_v<decltype(programs_)> == kKinds);
  for (size_t kind = 0; kind < kKinds; ++kind) {
    Program& p = programs_[kind];
    const std::string fragment = std::string(kKindDefines[kind]) + kFragment;
    p.id = buildProgram(kVertex, fragment.c_str(), error);
    if (!p.id) return false;
    // A variant that does not use a sampler may report location -1 for it. GL ignores writes to
    // -1, which lets draw set the same three uniforms on each program.
    p.uScreen = gl::GetUniformLocation(p.id, "uScreen");
    p.uFont = gl::GetUniformLocation(p.id, "uFont");
    p.uSprite = gl::GetUniformLocation(p.id, "uSprite");
  }

  gl::GenVertexArrays(1, &vao_);
  gl::BindVertexArray(vao_);
  gl::GenBuffers(1, &buffer_);
  // Attribute pointers remember the buffer bound when they are set, so the buffer is bound before
  // them and while the vertex array is.
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = GLsizei(sizeof(Vertex));
  floatAttribute(0, 2, stride, offsetof(Vertex, position));
  floatAttribute(1, 2, stride, offsetof(Vertex, uv));
  floatAttribute(2, 4, stride, offsetof(Vertex, color));
  floatAttribute(3, 2, stride, offsetof(Vertex, local));
  floatAttribute(4, 4, stride, offsetof(Vertex, shape));
  floatAttribute(5, 4, stride, offsetof(Vertex, mode));
  gl::BindVertexArray(0);

  constexpr std::string_view kFontFile = "fonts/DejaVuSans.ttf";
  std::string fontProblem, ttf;
  const bool read = files_->read(kFontFile, ttf, fontProblem);
  // Only a failed read needs the path put in front; load is given the display name itself.
  if (!read) fontProblem = files_->display(kFontFile) + ": " + fontProblem;
  if (read && font_.load(ttf, files_->display(kFontFile), fontProblem)) {
    gl::GenTextures(1, &fontTexture_);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    // The atlas has one byte per texel with tightly packed rows. The default alignment of 4 would
    // expect padding whenever the width is not a multiple of 4 and shear the glyphs.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.atlasSize(), font_.atlasSize(), 0, GL_RED,
                   GL_UNSIGNED_BYTE, font_.atlas().data());
    // No mipmaps are uploaded, and the default minifying filter needs them: without this line the
    // texture would be incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    error = "texts are not drawn: " + fontProblem;
  }
  return true;
}

// Appends one quad and extends the last run if it can. The first corner's mode decides the kind,
// so all four corners must carry the same mode. Corners go round the outline, not in rows.
void UiRenderer::push(const Vertex (&corners)[4], GLuint sprite) {
  const size_t kind = kindOf(corners[0].mode);
  // Only the last run is looked at, since joining an earlier one would change what lies on top. A
  // sprite, a label of five letters and the same sprite again make three runs, of 6, 30 and 6
  // vertices.
  if (runs_.empty() || runs_.back().kind != kind ||
      (sprite && runs_.back().sprite && runs_.back().sprite != sprite)) {
    runs_.push_back({sprite, kind, vertices_.size(), 0});
  } else if (sprite && !runs_.back().sprite) {
    runs_.back().sprite = sprite;  // shapes and glyphs before it do not sample the sprite
  }
  // There is no index buffer: the quad is split along the diagonal from corner 0 to corner 2, and
  // the shared corners are stored twice.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
  runs_.back().count += 6;
}

// The common way to a rectangle, pill, disc, shadow or sprite. A sprite of 0 means plain colour.
// shape carries half size, corner radius and outline width; mode carries kind, fill method, fill
// amount and edge softness.
void UiRenderer::rect(UiBox box, glm::vec4 color, float radius, float outline, GLuint sprite,
                      glm::vec2 uvMax, int fillMethod, float fillAmount, float softness) {
  const glm::vec2 size = box.size();
  // Empty and fully transparent boxes leave no vertices, so callers need not test for a bar filled
  // to 0.
  if (size.x <= 0.f || size.y <= 0.f || color.a <= 0.f) return;
  const glm::vec2 half = 0.5f * size, centre = box.min + half;
  // The radius is capped at half the shorter side: 60 asked for on a box of 100 by 40 becomes 20,
  // a pill. Callers use this to get round knobs without working out the exact radius.
  const glm::vec4 shape{half, std::min(radius, std::min(half.x, half.y)), outline};
  // Plain rectangles (full-screen backdrops, faders) skip the shape arithmetic: the kind -1.
  const bool plain =
      !sprite && shape.z <= 0.f && outline <= 0.f && fillMethod == 0 && softness <= 1.f;
  const glm::vec4 mode{plain ? -1.f : sprite ? 1.f : 0.f, float(fillMethod), fillAmount, softness};
  const glm::vec2 at[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
  const glm::vec2 uv[4] = {{0, 0}, {uvMax.x, 0}, uvMax, {0, uvMax.y}};
  Vertex corners[4];
  // The offset from the centre is interpolated across the quad, which gives the fragment shader
  // each pixel's place for its distance to the edge.
  for (int i = 0; i < 4; ++i) corners[i] = {at[i], uv[i], color, at[i] - centre, shape, mode};
  push(corners, sprite);
}

// Needs e.text to be set; draw checks that before calling.
void UiRenderer::glyphs(const UiElement& e, bool disabled) {
  const Text& text = *e.text;
  if (text.text.empty() || !font_.loaded()) return;
  // The scratch list is a member so that its memory is reused from one text to the next.
  glyphScratch_.clear();
  font_.layout(text.text, float(std::max(text.fontSize, 1)) * e.scale, e.box.min, e.box.max,
               text.alignment, glyphScratch_);
  const glm::vec4 color = disabled ? disabledLook(toVec(text.color)) : toVec(text.color);
  // A mode of 2 picks the glyph variant, which reads neither shape nor local position, so those
  // stay zero.
  const glm::vec4 none{0.f}, glyph{2.f, 0.f, 1.f, 0.f};
  for (const GlyphQuad& q : glyphScratch_) {
    const Vertex corners[4] = {
        {q.min, q.uvMin, color, {0, 0}, none, glyph},
        {{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, color, {0, 0}, none, glyph},
        {q.max, q.uvMax, color, {0, 0}, none, glyph},
        {{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, color, {0, 0}, none, glyph}};
    // The font sits on its own texture unit and is no sprite, so 0 is passed and the letters of
    // neighbouring texts can share a run.
    push(corners, 0);
  }
}

// Paints from back to front: the map picture, the blips in their given order, then the player's
// arrow. Draws nothing while no target is tracked.
void UiRenderer::minimap(const Minimap& map, const UiElement& e, float radius) {
  if (!map.tracked()) return;
  const UiBox window = minimapWindow(e);
  const glm::vec2 centre = 0.5f * (window.min + window.max);
  const float reach = minimapRangePixels(window);
  const float dot = std::max(3.f, 6.f * e.scale);
  const glm::vec2 size = window.size();
  if (minimapPicture && size.x > 0.f && size.y > 0.f) {
    // The picture's rows start at the bottom, the window's at the top. Its corners follow the
    // frame's inner edge, or the panel's a few pixels in.
    const float corner = e.image && !e.image->sprite.empty()
                             ? 0.08f * std::min(e.box.size().x, e.box.size().y)
                             : radius - (window.min.x - e.box.min.x);
    const glm::vec2 h = 0.5f * size;
    const glm::vec4 shape{h, std::clamp(corner, 0.f, std::min(h.x, h.y)), 0.f};
    const glm::vec4 mode{1.f, 0.f, 1.f, 0.f}, white{1.f};
    const glm::vec2 at[4] = {
        window.min, {window.max.x, window.min.y}, window.max, {window.min.x, window.max.y}};
    // rect can only map texture coordinates upright from (0, 0), while here each corner has a
    // coordinate of its own, so the quad is built by hand. The softness of 0 is raised to one
    // pixel in the shader.
    Vertex corners[4];
    for (int i = 0; i < 4; ++i)
      corners[i] = {at[i], minimapCorners[i], white, at[i] - centre, shape, mode};
    push(corners, minimapPicture);
  }
  const auto disc = [&](glm::vec2 at, float r, glm::vec4 color) {
    rect({at - r, at + r}, color, r, 0.f, 0);
  };
  // The third point is given twice, so the second of the two triangles push makes has no area.
  const auto triangle = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
    const glm::vec4 plain{-1.f, 0.f, 1.f, 0.f}, none{0.f};
    const glm::vec2 at[4] = {a, b, c, c};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {at[i], {0, 0}, color, {0, 0}, none, plain};
    push(corners, 0);
  };
  // Goals breathe, so that the eye finds them among the placed markers.
  const float pulse = 0.5f + 0.5f * float(std::sin(time * 4.0));
  const glm::vec4 goal{kGoalColor, 1.f}, rim{1.f, 1.f, 1.f, 0.95f};
  for (const Minimap::Blip& blip : map.blips()) {
    // Map offsets have +y up; window rows grow downwards.
    const glm::vec2 way{blip.offset.x, -blip.offset.y};
    const glm::vec2 at = centre + way * reach;
    if (!blip.goal) {
      disc(at, dot * (blip.atEdge ? 0.8f : 1.f),
           {blip.color.r, blip.color.g, blip.color.b, blip.color.a});
      continue;
    }
    // With a dot of 6 pixels the radius runs from 6.3 to 7.8.
    const float r = dot * (1.05f + 0.25f * pulse);
    // The length test keeps normalize from dividing by zero for a goal exactly at the centre.
    if (blip.atEdge && glm::length(way) > 0.f) {
      // Pinned to the rim, with a small arrow pointing on the way to it.
      const glm::vec2 out = glm::normalize(way), side{-out.y, out.x};
      // Distances are measured from the disc's centre: with a dot of 6 and r of 7 the base lies
      // 8.2 pixels out and the tip 16, just clear of the disc.
      const glm::vec2 tip = at + out * (r + dot * 1.5f), base = at + out * (r + dot * 0.2f);
      // The larger white triangle goes first and the coloured one over it; what sticks out is the
      // rim. The two discs below work the same way.
      triangle(tip + out * 1.5f, base + side * (dot * 1.15f) - out,
               base - side * (dot * 1.15f) - out, rim);
      triangle(tip, base + side * dot * 0.8f, base - side * dot * 0.8f, goal);
    }
    disc(at, r + std::max(1.5f, 1.5f * e.scale), rim);
    disc(at, r, goal);
  }
  // The player: an arrowhead the way the target faces (always up on a map that turns with it),
  // white under blue so that it reads on any ground.
  float yaw = 0.f;
  if (!map.rotateWithTarget) {
    const glm::vec3 f = map.tracked()->transform().forward();
    // Yaw 0 is forward along +z, drawn upwards. Facing +x gives a quarter turn, so `ahead` becomes
    // (1, 0) and points right.
    yaw = std::atan2(f.x, f.z);
  }
  const glm::vec2 ahead{std::sin(yaw), -std::cos(yaw)}, side{-ahead.y, ahead.x};
  const auto arrow = [&](float size, glm::vec4 color) {
    // Tip, right tail, notch, left tail. The outline is hollow at the back, so tip and notch must
    // be corners 0 and 2, where push splits the quad; the other diagonal would fill the notch.
    const glm::vec2 at[4] = {centre + ahead * size * 1.3f, centre + (side - ahead) * size,
                             centre - ahead * size * 0.45f, centre - (side + ahead) * size};
    const glm::vec4 plain{-1.f, 0.f, 1.f, 0.f}, none{0.f};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {at[i], {0, 0}, color, {0, 0}, none, plain};
    push(corners, 0);
  };
  arrow(dot * 1.6f, {1.f, 1.f, 1.f, 1.f});
  arrow(dot * 1.1f, {0.15f, 0.45f, 0.9f, 1.f});
}

// The pixel size of a sprite's file, read once per name. A missing or unreadable file is
// remembered as zero, so it is not searched for again on each frame.
glm::vec2 UiRenderer::spriteSize(const std::string& name) {
  if (name.empty()) return glm::vec2(0.f);
  auto [it, added] = spriteSizes_.try_emplace(name, 0.f);
  if (added)
    if (const auto file = findContent(*files_, name, {".png"})) {
      std::string bytes, problem;
      if (files_->read(*file, bytes, problem))
        if (const auto size = pngSize(bytes)) it->second = glm::vec2(*size);
    }
  return it->second;
}

// draw has already painted the element's image, if it has one, so only the mark is added then;
// without an image the whole switch is drawn here.
void UiRenderer::toggle(const UiElement& e, bool on, bool disabled, TextureCache& textures) {
  const auto look = [disabled](glm::vec4 c) { return disabled ? disabledLook(c) : c; };
  if (!e.image) {
    // A switch: a pill that turns the accent colour when on, its knob at that end.
    const UiBox track = fitAspect(e.box, {2.f, 1.f});
    // On a track of 80 by 40 the knob has a radius of 15.2 and its centre 60 pixels from the left
    // when on, 20 when off.
    const float h = track.size().y, r = 0.5f * h;
    rect(track, look(on ? kAccent : kCreamDark), r, 0.f, 0);
    const float inset = 0.12f * h;
    const glm::vec2 at{on ? track.max.x - r : track.min.x + r, track.min.y + r};
    rect({at - (r - inset), at + (r - inset)}, look(kWhite), r, 1.f, 0);
    return;
  }
  if (!on) return;
  // A box with its own picture: a check in the accent colour over it.
  const UiBox mark = fitAspect(e.box, {1.f, 1.f});
  const glm::vec2 size = mark.size();
  const UiBox inner{mark.min + 0.15f * size, mark.max - 0.15f * size};
  rect(inner, look(kAccent), 0.2f * size.x, 0.f, 0);
  if (const GLuint check = textures.get("sprites/buttons/ok"))
    rect(inner, look(kWhite), 0.2f * size.x, 0.f, check);
}

// Expects t between 0 and 1, which draw ensures. A slider 30 pixels high at scale 1 gets a track
// of 9 and a knob of radius 15.
void UiRenderer::slider(const UiElement& e, float t, bool held, bool disabled) {
  const auto look = [disabled](glm::vec4 c) { return disabled ? disabledLook(c) : c; };
  const glm::vec2 size = e.box.size();
  const float trackHeight = std::clamp(0.3f * size.y, 4.f, 12.f * e.scale);
  const float knobRadius = std::max(0.5f * size.y, trackHeight);
  const float midY = 0.5f * (e.box.min.y + e.box.max.y);
  const UiBox track{{e.box.min.x, midY - 0.5f * trackHeight},
                    {e.box.max.x, midY + 0.5f * trackHeight}};
  rect(track, look(kCreamDark), 0.5f * trackHeight, 0.f, 0);
  // The filled part ends under the knob's centre, so its rounded end is hidden by the knob.
  rect({track.min, {track.min.x + size.x * t, track.max.y}}, look(kAccent), 0.5f * trackHeight, 0.f,
       0);
  // The centre travels the full width of the box, so at either end half the knob reaches past it.
  const glm::vec2 at{e.box.min.x + size.x * t, midY};
  rect({at - knobRadius + glm::vec2(0.f, 2.f * e.scale), at + knobRadius + 3.f * e.scale}, kShadow,
       knobRadius, 0.f, 0, {1, 1}, 0, 1.f, 4.f * e.scale);
  rect({at - knobRadius, at + knobRadius}, look(held ? pressedLook(kWhite) : kWhite), knobRadius,
       1.5f, 0);
}

// `base` is the box the picture really fills after its aspect fit, not the element's whole box, so
// the knob stays centred on what is seen.
void UiRenderer::knob(const UiElement& e, UiBox base, glm::vec2 offset, TextureCache& textures) {
  const UiBox box = joystickKnob(base, offset);
  const float radius = 0.5f * box.size().x;
  if (const GLuint sprite = textures.get("sprites/hud/joystick_knob"))
    rect(box, kWhite, radius, 0.f, sprite);
  else
    rect(box, {1.f, 1.f, 1.f, 0.85f}, radius, 2.f * e.scale, 0);
}

// Draws the elements from index `first` on and returns the number of draw calls, 0 if nothing was
// visible. The `pressed` component is compared by address only.
int UiRenderer::draw(const UiLayout& layout, glm::vec2 window, TextureCache& textures,
                     const Component* pressed, size_t first) {
  vertices_.clear();
  runs_.clear();
  for (size_t i = first; i < layout.elements.size(); ++i) {
    const UiElement& e = layout.elements[i];
    // A dynamic_cast of null gives null, so elements without a widget pass through these tests.
    const Button* button = dynamic_cast<const Button*>(e.widget);
    const Toggle* toggleWidget = dynamic_cast<const Toggle*>(e.widget);
    const Slider* sliderWidget = dynamic_cast<const Slider*>(e.widget);
    const TouchJoystick* stick = componentOf<TouchJoystick>(*e.object);
    // A button's icon and label look pressed or disabled with it.
    const Component* owner = e.owner;
    const auto* ownerButton = dynamic_cast<const Button*>(owner);
    const auto* ownerToggle = dynamic_cast<const Toggle*>(owner);
    const auto* ownerSlider = dynamic_cast<const Slider*>(owner);
    const bool disabled = (ownerButton && !ownerButton->interactable) ||
                          (ownerToggle && !ownerToggle->interactable) ||
                          (ownerSlider && !ownerSlider->interactable);
    // Held by the mouse through the widget, or by a touch through the on-screen control.
    const TouchButton* touchButton = owner ? componentOf<TouchButton>(owner->object()) : nullptr;
    // The owner is tested first because `pressed` may be null as well: without that, elements with
    // no owner would look held whenever nothing is pressed.
    const bool held = (owner && owner == pressed) || (touchButton && touchButton->held());
    const glm::vec2 size = e.box.size();
    const float shortSide = std::min(size.x, size.y);
    // Buttons are pills; panels have the same corner at every size.
    const float radius = e.fillsScreen              ? 0.f
                         : (button || toggleWidget) ? 0.5f * shortSide
                                                    : std::min(18.f * e.scale, 0.3f * shortSide);

    UiBox base = e.box;
    if (e.image) {
      glm::vec4 color = toVec(e.image->color);
      if (held) color = pressedLook(color);
      if (disabled) color = disabledLook(color);
      const GLuint sprite = textures.get(e.image->sprite.name);
      // A large opaque panel (a popup, the dialogue box) floats on a soft shadow.
      const bool panel = !e.fillsScreen && !e.owner && color.a >= 0.9f &&
                         size.x >= 0.25f * window.x && size.y >= 0.2f * window.y;
      // In a window of 1280 by 720 this takes at least 320 by 144 pixels. At scale 1 the shadow's
      // box reaches 4 pixels out at the sides, starts 4 lower and ends 12 lower than the panel.
      if (panel) {
        const float lift = 8.f * e.scale, spread = 16.f * e.scale;
        rect({e.box.min + glm::vec2(-0.25f * spread, 0.5f * lift),
              e.box.max + glm::vec2(0.25f * spread, lift + 0.25f * spread)},
             kShadow, radius + 0.5f * spread, 0.f, 0, {1, 1}, 0, 1.f, spread);
      }
      // A sprite the content does not have yet shows as its colour with a faint rim, so that
      // panels and buttons stay told apart.
      const float outline = !sprite && !e.image->sprite.empty() && !e.fillsScreen ? 2.f : 0.f;
      UiBox box = e.box;
      float corner = radius;
      if (sprite && e.image->preserveAspect) {
        box = fitAspect(e.box, spriteSize(e.image->sprite.name));
        corner = 0.f;  // the picture has its own outline
      }
      // Taken before a horizontal fill shortens the box, so the joystick's knob does not shift
      // with the fill.
      base = box;
      glm::vec2 uvMax{1.f};
      int fill = 0;
      const float amount = e.image->fillAmount();
      // Box and texture are cut by the same share, so the picture is uncovered rather than
      // squeezed: 200 pixels at 0.25 show the left quarter, 50 pixels wide.
      if (e.image->fillMethod == FillMethod::Horizontal) {
        box.max.x = box.min.x + box.size().x * amount;
        uvMax.x = amount;
      } else if (e.image->fillMethod == FillMethod::Radial) {
        // The box stays whole and the shader cuts by angle: an amount of 0.25 leaves the part from
        // twelve to three o'clock.
        fill = 2;
      }
      rect(box, color, corner, outline, sprite, uvMax, fill, amount);
    } else if (button) {
      // A button with no picture of its own still shows where to press.
      glm::vec4 color = kCream;
      if (held) color = pressedLook(color);
      if (disabled) color = disabledLook(color);
      rect(e.box, color, radius, 2.f, 0);
    }
    if (toggleWidget) toggle(e, toggleWidget->isOn(), disabled, textures);
    if (sliderWidget) {
      const float span = sliderWidget->maxValue - sliderWidget->minValue;
      // A value of 3 in a range from 2 to 6 gives 0.25. An empty range gives 0 instead of a
      // division by zero.
      const float t =
          span != 0.f
              ? std::clamp((sliderWidget->value() - sliderWidget->minValue) / span, 0.f, 1.f)
              : 0.f;
      slider(e, t, held, disabled);
    }
    if (stick && stick->isActiveAndEnabled()) knob(e, base, stick->value(), textures);
    if (const Minimap* map = componentOf<Minimap>(*e.object); map && map->isActiveAndEnabled())
      minimap(*map, e, radius);
    // Text comes last, so a label lies over its element's own picture and controls.
    if (e.text) glyphs(e, disabled);
  }
  if (vertices_.empty()) return 0;

  gl::Enable(GL_BLEND);
  // Alpha has factors of its own so that coverage adds up: half-transparent over opaque stays 1,
  // where the colour factors would leave 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program, so the window size and texture units are set on each variant
  // before the runs switch between them.
  for (const Program& p : programs_) {
    gl::UseProgram(p.id);
    gl::Uniform2f(p.uScreen, window.x, window.y);
    gl::Uniform1i(p.uFont, 0);
    gl::Uniform1i(p.uSprite, 1);
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, fontTexture_ ? fontTexture_ : textures.white());
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  // Doubling leaves room to grow, so the size does not change with each added letter.
  if (bytes > capacity_) capacity_ = bytes * 2;
  // Fresh storage each time lets the driver keep the old contents for draws still under way
  // instead of waiting; the next call fills just the used part.
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  // Unit 1 stays active through the loop, so changing sprites leaves the font bound on unit 0.
  gl::ActiveTexture(GL_TEXTURE1);
  int calls = 0;
  for (const Run& run : runs_) {
    gl::UseProgram(programs_[run.kind].id);
    gl::BindTexture(GL_TEXTURE_2D, run.sprite ? run.sprite : textures.white());
    gl::DrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
    ++calls;
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindVertexArray(0);
  gl::Disable(GL_BLEND);
  return calls;
}

}  // namespace hs::render
