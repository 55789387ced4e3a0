#pragma once

#include <array>
#include <glm/glm.hpp>

#include "render/meshes.h"

namespace hs::render {

// A sphere around a shape: enough to tell that a shape lies wholly outside a view.
struct Bound {
  glm::vec3 centre{0.f};
  float radius = 0.f;
};

// The sphere around a mesh's vertices, centred on the middle of their box.
Bound boundOf(const MeshData& mesh);
// `local` carried by `model` (a non-uniform scale takes its longest axis).
Bound placed(const Bound& local, const glm::mat4& model);

// The six planes of what a view and projection keep (perspective or orthographic): whatever
// lies wholly outside one of them would be clipped away entirely, so it need not be sent.
class ViewVolume {
 public:
  explicit ViewVolume(const glm::mat4& viewProjection);
  // False only where the sphere is wholly outside; near the corners it may say true for a
  // sphere just outside, which costs a little drawing and never a missing shape.
  bool mayShow(const Bound& b) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace hs::render
