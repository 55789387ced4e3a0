#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace hs::render {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// The base shapes every drawn thing is made of. Each is one unit across, centred on the origin.
enum class BaseShape { Box, Plane, Sphere, Cylinder, Count };

// A 1 m cube.
MeshData makeBox();
// A 1 m square in the x-z plane, facing up.
MeshData makePlane();
// A sphere 1 m across.
MeshData makeSphere(int segments = 14, int rings = 8);
// A capped cylinder 1 m across and 1 m tall, along y.
MeshData makeCylinder(int segments = 14);
MeshData makeShape(BaseShape shape);

}  // namespace hs::render
