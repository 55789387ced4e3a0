#include "render/view_culling.h"

#include <algorithm>
#include <cmath>

namespace hs::render {

Bound boundOf(const MeshData& mesh) {
  if (mesh.vertices.empty()) return {};
  glm::vec3 low = mesh.vertices.front().position, high = low;
  for (const MeshVertex& v : mesh.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  Bound b{0.5f * (low + high), 0.f};
  for (const MeshVertex& v : mesh.vertices)
    b.radius = std::max(b.radius, glm::length(v.position - b.centre));
  return b;
}

Bound placed(const Bound& local, const glm::mat4& model) {
  const float stretch =
      std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(local.centre, 1.f)), local.radius * stretch};
}

ViewVolume::ViewVolume(const glm::mat4& m) {
  // A point is kept where -w <= x, y, z <= w in clip space: each side is w plus or minus one of
  // the rows of the matrix.
  const auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 w = row(3);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[size_t(2 * axis)] = w + row(axis);
    planes_[size_t(2 * axis + 1)] = w - row(axis);
  }
  for (glm::vec4& p : planes_) {
    const float length = glm::length(glm::vec3(p));
    if (length > 0.f) p /= length;
  }
}

bool ViewVolume::mayShow(const Bound& b) const {
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), b.centre) + p.w < -b.radius) return false;
  return true;
}

}  // namespace hs::render
