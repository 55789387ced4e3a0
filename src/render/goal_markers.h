#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "render/gl_api.h"

namespace hs {
class Engine;
class SceneObject;
}  // namespace hs

namespace hs::render {

// The colour of where to go, in the world and on the minimap: a warm amber that stands out
// from grass, floor tiles and road alike.
constexpr glm::vec3 kGoalColor{1.f, 0.72f, 0.2f};

// One goal as the world shows it: a glowing ring on the floor under the zone and an arrow
// floating above it.
struct GoalMarker {
  glm::vec3 ground{0.f};  // the ring's centre, on the floor under the zone
  float radius = 0.75f;   // the ring's, from the zone's footprint
  float opacity = 1.f;    // fades out as the camera comes close
};

// Where a zone's marker stands: under the middle of its trigger box (its first BoxCollider),
// ringed to fit the box's footprint. A zone without a box is ringed where its object stands.
GoalMarker goalMarkerOf(const SceneObject& zone);

// The markers of the goals every Minimap of the loaded scenes lists (each zone once), faded by
// how close `eye` is.
std::vector<GoalMarker> goalMarkers(Engine& engine, glm::vec3 eye);

// How visible a marker is to a camera at `eye`: none right over it, fully from a few metres.
float markerOpacity(glm::vec3 ground, glm::vec3 eye);

struct MarkerVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
  glm::vec3 shape;  // x, y: where on a ring or halo (-1..1); z: 0 solid, 1 ring, 2 halo
};

// The triangles of every marker at `time` seconds (the arrows bob and turn), the halos facing
// a camera with `view`: rings first, then halos, then arrows, so that they blend in order.
void buildMarkerMesh(const std::vector<GoalMarker>& markers, double time, const glm::mat4& view,
                     std::vector<MarkerVertex>& out);

// Draws the markers after the opaque world: blended, tested against the world's depth without
// writing it, casting nothing. One draw call for all of them.
class MarkerRenderer {
 public:
  MarkerRenderer() = default;
  ~MarkerRenderer();
  MarkerRenderer(const MarkerRenderer&) = delete;
  MarkerRenderer& operator=(const MarkerRenderer&) = delete;

  bool init(std::string& error);
  // Returns the number of draw calls made (0 or 1).
  int draw(const std::vector<MarkerVertex>& vertices, const glm::mat4& viewProjection);

 private:
  GLuint program_ = 0, vao_ = 0, buffer_ = 0;
  GLint uViewProjection_ = -1;
  size_t capacity_ = 0;
};

}  // namespace hs::render
