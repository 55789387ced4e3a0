#include "render/minimap_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/widgets.h"

namespace hs::render {

UiBox minimapWindow(const UiElement& e) {
  if (e.image && !e.image->sprite.empty()) {
    const glm::vec2 border = 0.07f * e.box.size();
    return {e.box.min + border, e.box.max - border};
  }
  const float inset = std::max(2.f, 3.f * e.scale);
  return {e.box.min + inset, e.box.max - inset};
}

float minimapRangePixels(const UiBox& window) {
  const glm::vec2 size = window.size();
  return kMinimapRangeShown * 0.5f * std::max(0.f, std::min(size.x, size.y));
}

TopDownView topDownView(const Minimap& map, glm::vec2 window, float ceiling, float widen) {
  TopDownView out;
  const SceneObject* target = map.tracked();
  if (!target || !(map.range > 0.f)) return out;
  out.shown = true;
  out.centre = target->transform().position();
  float cosYaw = 1.f, sinYaw = 0.f;
  if (map.rotateWithTarget) {
    const glm::vec3 f = target->transform().forward();
    const float yaw = std::atan2(f.x, f.z);
    cosYaw = std::cos(yaw);
    sinYaw = std::sin(yaw);
  }
  // Metres from the centre to the window's sides, the same metres to a pixel both ways.
  const float across = kMinimapRangeShown * std::max(std::min(window.x, window.y), 1.f);
  const glm::vec2 extent = widen * map.range * glm::max(window, glm::vec2(1.f)) / across;
  const float top = out.centre.y + ceiling, bottom = out.centre.y - 60.f;
  // Columns of the matrix: where world x, y, z and the origin go. Map x and y turn exactly as
  // the markers' offsets do; height becomes depth, the highest drawn point nearest.
  glm::mat4 m(0.f);
  m[0] = {cosYaw / extent.x, sinYaw / extent.y, 0.f, 0.f};
  m[1] = {0.f, 0.f, -2.f / (top - bottom), 0.f};
  m[2] = {-sinYaw / extent.x, cosYaw / extent.y, 0.f, 0.f};
  const glm::vec2 c{out.centre.x, out.centre.z};
  m[3] = {-(cosYaw * c.x - sinYaw * c.y) / extent.x, -(sinYaw * c.x + cosYaw * c.y) / extent.y,
          (top + bottom) / (top - bottom), 1.f};
  out.viewProjection = m;
  return out;
}

bool pictureCorners(const TopDownView& drawn, const TopDownView& now, PictureCorners& corners) {
  // Both views map the ground (x, z) to the picture's plane the same way at every height, so a
  // corner of the window goes back to the ground through `now` and forward through `drawn`.
  const glm::mat4& m = now.viewProjection;
  const glm::mat2 toWindow{glm::vec2(m[0]), glm::vec2(m[2])};
  if (std::abs(glm::determinant(toWindow)) < 1e-12f) return false;
  const glm::mat2 toGround = glm::inverse(toWindow);
  const glm::vec2 windowCorners[4] = {{-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}, {-1.f, -1.f}};
  const glm::mat4& d = drawn.viewProjection;
  bool inside = true;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 ground = toGround * (windowCorners[i] - glm::vec2(m[3]));
    const glm::vec2 clip =
        glm::vec2(d[0]) * ground.x + glm::vec2(d[2]) * ground.y + glm::vec2(d[3]);
    corners[i] = 0.5f * clip + 0.5f;
    inside = inside && std::abs(clip.x) <= 1.f && std::abs(clip.y) <= 1.f;
  }
  return inside;
}

MinimapPicture::~MinimapPicture() {
  deleteColourTarget(target_);
}

bool MinimapPicture::init(int size, std::string& error) {
  size_ = size;
  return makeColourTarget({size, size}, "the minimap's", target_, error);
}

void MinimapPicture::begin(glm::vec3 background) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  gl::Viewport(0, 0, size_, size_);
  gl::ClearColor(background.r, background.g, background.b, 1.f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace hs::render
