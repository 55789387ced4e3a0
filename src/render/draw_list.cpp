/*
 * Collects a frame's shapes into batches that can each be drawn with one instanced call. The add
 * functions lead to append, which files an instance by shape, mesh, texture, transparency,
 * background and the current moving flag. A frame runs clear, then the adds, then sortForView,
 * since an instance added after the sort sits out of order.
 */
#include "render/draw_list.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace hs::render {

void DrawList::clear() {
  // Batches stay in the list without instances, so a reader of batches() has to cope with empty
  // ones.
  for (Batch& b : batches_) b.instances.clear();
  moving_ = false;
}

void DrawList::add(BaseShape shape, const glm::mat4& model, const glm::vec4& color,
                   const std::string& texture, bool background) {
  append(shape, {}, model, color, texture, background);
}

void DrawList::addMesh(const std::string& mesh, const glm::mat4& model, const glm::vec4& color,
                       const std::string& texture) {
  append(BaseShape::Count, mesh, model, color, texture, false);
}

void DrawList::append(BaseShape shape, const std::string& mesh, const glm::mat4& model,
                      const glm::vec4& color, const std::string& texture, bool background) {
  const bool transparent = color.a < 0.999f;
  // Transparency overrides the background flag, which is meant for opaque shapes.
  background = background && !transparent;
  for (Batch& b : batches_)
    if (b.shape == shape && b.transparent == transparent && b.background == background &&
        b.texture == texture && b.mesh == mesh && b.moving == moving_) {
      b.instances.push_back({model, color});
      return;
    }
  batches_.push_back({shape, texture, transparent, background, {{model, color}}, mesh, moving_});
}

void DrawList::sortForView(const glm::vec3& eye) {
  const auto distance = [&eye](const Instance& i) {
    const glm::vec3 d = glm::vec3(i.model[3]) - eye;
    return glm::dot(d, d);
  };
  for (Batch& b : batches_) {
    if (b.instances.size() < 2) continue;
    std::sort(b.instances.begin(), b.instances.end(), [&](const Instance& x, const Instance& y) {
      return b.transparent ? distance(x) > distance(y) : distance(x) < distance(y);
    });
  }
}

void DrawList::addCapsule(const glm::mat4& frame, float radius, float height,
                          const glm::vec4& color, const std::string& texture) {
  radius = std::max(radius, 0.f);
  // `height` includes the round ends: radius 0.2 and height 1 give a 0.6 cylinder with spheres at
  // -0.3 and 0.3, ending at -0.5 and 0.5.
  const float middle = std::max(height - 2.f * radius, 0.f);
  const float d = 2.f * radius;
  if (middle > 0.f) add(BaseShape::Cylinder, glm::scale(frame, {d, middle, d}), color, texture);
  for (float end : {-0.5f * middle, 0.5f * middle})
    add(BaseShape::Sphere, glm::scale(glm::translate(frame, {0, end, 0}), glm::vec3(d)), color,
        texture);
}

size_t DrawList::instanceCount() const {
  size_t n = 0;
  for (const Batch& b : batches_) n += b.instances.size();
  return n;
}

}  // namespace hs::render
