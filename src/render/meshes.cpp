/*
 * Builds the unit-sized base meshes in code, as vertex lists with 16-bit triangle indices. Flat
 * faces go through one quad helper, while round shapes step around the y axis by angle and then
 * join neighbouring vertices into triangles. Each call returns a fresh mesh and no state is
 * shared. Indices are narrowed to 16 bits without a check, so a mesh must stay within 65536
 * vertices.
 */
#include "render/meshes.h"

#include <cmath>
#include <numbers>

namespace hs::render {

namespace {

// Corners run origin, origin + u, origin + u + v, origin + v, split along the diagonal from
// origin. The normal is taken as given, so callers pass u and v whose cross product points along
// it. The first index is read before the pushes, which lets quads be appended to a mesh that
// already has vertices.
void addQuad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  m.vertices.push_back({origin, normal, {0, 0}});
  m.vertices.push_back({origin + u, normal, {1, 0}});
  m.vertices.push_back({origin + u + v, normal, {1, 1}});
  m.vertices.push_back({origin + v, normal, {0, 1}});
  m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base,
                                     uint16_t(base + 2), uint16_t(base + 3)});
}

}  // namespace

// Six separate quads give 24 vertices rather than 8, because a corner needs a different normal and
// uv on each of its three faces.
MeshData makeBox() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  addQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  addQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  addQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
  addQuad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  addQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  return m;
}

MeshData makePlane() {
  MeshData m;
  addQuad(m, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  return m;
}

// Rows of vertices run from the top pole (r = 0) to the bottom one. Both counts are divisors and
// must be at least 1. The defaults give 15 * 9 = 135 vertices.
MeshData makeSphere(int segments, int rings) {
  MeshData m;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float theta = pi * float(r) / float(rings);
    // The last column repeats the first one's position with u = 1 instead of 0, so the texture
    // does not run backwards across the closing strip.
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.f * pi * float(s) / float(segments);
      const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi)};
      m.vertices.push_back({n * 0.5f, n, {float(s) / float(segments), float(r) / float(rings)}});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // b lies directly below a, one row further on: with 14 segments, r = 1 and s = 2 give a = 17
      // and b = 32.
      const auto a = uint16_t(r * row + s), b = uint16_t(a + row);
      // The rings at the poles are points: one of each pair of triangles there has no area.
      if (r != 0) m.indices.insert(m.indices.end(), {a, b, uint16_t(a + 1)});
      if (r != rings - 1) m.indices.insert(m.indices.end(), {uint16_t(a + 1), b, uint16_t(b + 1)});
    }
  return m;
}

MeshData makeCylinder(int segments) {
  MeshData m;
  const float pi = std::numbers::pi_v<float>;
  // The side: its own ring of vertices so the caps keep flat normals.
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2.f * pi * float(s) / float(segments);
    const glm::vec3 n{std::cos(phi), 0, std::sin(phi)};
    const float u = float(s) / float(segments);
    m.vertices.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0}});
    m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1}});
  }
  // Side vertices alternate bottom and top, so a and a + 1 form one upright edge, a + 2 and a + 3
  // the next.
  for (int s = 0; s < segments; ++s) {
    const auto a = uint16_t(2 * s);
    m.indices.insert(m.indices.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 2),
                                       uint16_t(a + 1), uint16_t(a + 3)});
  }
  for (float y : {-0.5f, 0.5f}) {
    const glm::vec3 n{0, y > 0 ? 1.f : -1.f, 0};
    const auto centre = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    // The rim is repeated for each cap, with uvs that map the disc into the unit square around
    // (0.5, 0.5).
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.f * pi * float(s) / float(segments);
      const float c = std::cos(phi), sn = std::sin(phi);
      m.vertices.push_back({{c * 0.5f, y, sn * 0.5f}, n, {0.5f + c * 0.5f, 0.5f + sn * 0.5f}});
    }
    for (int s = 0; s < segments; ++s)
      m.indices.insert(m.indices.end(),
                       {centre, uint16_t(centre + 1 + s), uint16_t(centre + 2 + s)});
  }
  return m;
}

// Count shares the cylinder's path, so a value outside the drawable shapes still yields a mesh.
MeshData makeShape(BaseShape shape) {
  switch (shape) {
    case BaseShape::Box:
      return makeBox();
    case BaseShape::Plane:
      return makePlane();
    case BaseShape::Sphere:
      return makeSphere();
    case BaseShape::Cylinder:
    case BaseShape::Count:
      break;
  }
  return makeCylinder();
}

}  // namespace hs::render
