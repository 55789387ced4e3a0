#include "render/goal_markers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/minimap/minimap.h"
#include "render/component_of.h"
#include "render/gpu.h"
#include "render/reflected.h"

namespace hs::render {

namespace {

// The arrow: its tip this high over the floor (above a grown-up's head), bobbing by this much.
constexpr float kArrowTip = 2.25f, kArrowBob = 0.12f;
constexpr float kHeadHalf = 0.26f, kHeadHeight = 0.38f, kShaftHalf = 0.1f, kShaftHeight = 0.34f;
// The ring's quad reaches past the ring for its glow.
constexpr float kRingReach = 1.35f;

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aShape;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShape;
void main() {
  vNormal = aNormal;
  vColor = aColor;
  vShape = aShape;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Markers light themselves: a ring of light with a soft glow either side of it and a faint
// disc inside, a halo, and arrows shaded only enough to show their turning faces.
const char* kFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vShape;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (vShape.z > 1.5) {
    float r2 = dot(vShape.xy, vShape.xy);
    c.a *= 0.35 * exp(-r2 * 4.0) * (1.0 - smoothstep(0.8, 1.0, r2));
  } else if (vShape.z > 0.5) {
    float r = length(vShape.xy) * 1.35;
    float line = (r - 1.0) / 0.08;
    float glow = (r - 1.0) / 0.3;
    float band = exp(-line * line);
    float a = band + 0.5 * exp(-glow * glow) + 0.2 * (1.0 - smoothstep(0.2, 1.0, r));
    c.rgb = mix(c.rgb, vec3(1.0, 0.97, 0.86), 0.35 * band);
    c.a *= clamp(a, 0.0, 1.0) * (1.0 - smoothstep(1.2, 1.35, r));
  } else {
    float facing = dot(normalize(vNormal), normalize(vec3(0.35, 0.8, 0.45)));
    c.rgb *= 0.85 + 0.2 * facing;
  }
  fragColor = c;
}
)";

struct Box {
  glm::vec3 centre;
  glm::vec3 min, max;  // of the world corners
};

// The world extent of the object's first box collider, if it has one.
std::optional<Box> boxOf(const SceneObject& zone) {
  const Component* collider = componentNamed(zone, "BoxCollider");
  if (!collider) return std::nullopt;
  const glm::mat4& world = zone.transform().worldMatrix();
  const glm::vec3 centre = vec3Field(*collider, "center", glm::vec3(0.f));
  const glm::vec3 half = 0.5f * vec3Field(*collider, "size", glm::vec3(1.f));
  Box box{glm::vec3(world * glm::vec4(centre, 1.f)), glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        centre + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec3 at = glm::vec3(world * glm::vec4(corner, 1.f));
    box.min = glm::min(box.min, at);
    box.max = glm::max(box.max, at);
  }
  return box;
}

void triangle(std::vector<MarkerVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c,
              glm::vec3 outward, glm::vec4 color, glm::vec3 sa = {}, glm::vec3 sb = {},
              glm::vec3 sc = {}) {
  // Front faces are counter-clockwise on the screen; the view mirrors the world's z (cameras
  // look along their +z), so in world terms they turn the other way round.
  if (glm::dot(glm::cross(b - a, c - a), outward) > 0.f) {
    std::swap(b, c);
    std::swap(sb, sc);
  }
  out.push_back({a, outward, color, sa});
  out.push_back({b, outward, color, sb});
  out.push_back({c, outward, color, sc});
}

// A square facing `normal`, spanned by `u` and `v` (half sizes), with its shape coordinates.
void quad(std::vector<MarkerVertex>& out, glm::vec3 centre, glm::vec3 u, glm::vec3 v,
          glm::vec3 normal, glm::vec4 color, float kind) {
  const glm::vec3 p[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
  const glm::vec3 s[4] = {{-1, -1, kind}, {1, -1, kind}, {1, 1, kind}, {-1, 1, kind}};
  triangle(out, p[0], p[1], p[2], normal, color, s[0], s[1], s[2]);
  triangle(out, p[0], p[2], p[3], normal, color, s[0], s[2], s[3]);
}

// A downward arrow: a four-sided head with its tip at `tip`, a square shaft above it, turned by
// `yaw` about the vertical.
void arrow(std::vector<MarkerVertex>& out, glm::vec3 tip, float yaw, glm::vec4 color) {
  const glm::vec3 x{std::cos(yaw), 0.f, std::sin(yaw)}, z{-x.z, 0.f, x.x}, up{0.f, 1.f, 0.f};
  const glm::vec3 base = tip + up * kHeadHeight;
  const glm::vec3 corner[4] = {base + (x + z) * kHeadHalf, base + (z - x) * kHeadHalf,
                               base - (x + z) * kHeadHalf, base + (x - z) * kHeadHalf};
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 a = corner[i], b = corner[(i + 1) % 4];
    const glm::vec3 outward = glm::normalize(glm::cross(b - a, tip - a));
    const glm::vec3 mid = 0.5f * (a + b) - base;
    triangle(out, tip, a, b, glm::dot(outward, mid) < 0.f ? -outward : outward, color);
  }
  // The head's top is hidden by the shaft only in the middle.
  triangle(out, corner[0], corner[1], corner[2], up, color);
  triangle(out, corner[0], corner[2], corner[3], up, color);
  const glm::vec3 shaft = base + up * (0.5f * kShaftHeight);
  const glm::vec3 hu = up * (0.5f * kShaftHeight);
  for (const glm::vec3 side : {x, z, -x, -z}) {
    const glm::vec3 across = glm::cross(up, side) * kShaftHalf;
    quad(out, shaft + side * kShaftHalf, across, hu, side, color, 0.f);
  }
  quad(out, shaft + hu, x * kShaftHalf, z * kShaftHalf, up, color, 0.f);
}

}  // namespace

GoalMarker goalMarkerOf(const SceneObject& zone) {
  GoalMarker marker;
  if (const std::optional<Box> box = boxOf(zone)) {
    // Zones stand on the floor and reach about 2 m up; a box sunk below the ground is ringed
    // on the ground.
    marker.ground = {box->centre.x, std::max(box->min.y, 0.f), box->centre.z};
    const glm::vec3 size = box->max - box->min;
    marker.radius = std::clamp(0.4f * std::max(size.x, size.z), 0.45f, 1.5f);
  } else {
    const glm::vec3 at = zone.transform().position();
    marker.ground = {at.x, std::max(at.y - 1.f, 0.f), at.z};
  }
  return marker;
}

float markerOpacity(glm::vec3 ground, glm::vec3 eye) {
  const float distance = glm::length(glm::vec2(eye.x - ground.x, eye.z - ground.z));
  const float t = std::clamp((distance - 1.5f) / 2.5f, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

std::vector<GoalMarker> goalMarkers(Engine& engine, glm::vec3 eye) {
  std::vector<GoalMarker> out;
  std::unordered_set<const SceneObject*> seen;
  for (Scene* scene : engine.loadedScenes())
    for (const auto& object : scene->objects()) {
      const Minimap* map = componentOf<Minimap>(*object);
      if (!map) continue;
      for (const Handle<SceneObject>& handle : map->goals) {
        const SceneObject* zone = handle.get();
        if (!zone || !zone->activeInHierarchy() || !seen.insert(zone).second) continue;
        GoalMarker marker = goalMarkerOf(*zone);
        marker.opacity = markerOpacity(marker.ground, eye);
        if (marker.opacity > 0.f) out.push_back(marker);
      }
    }
  return out;
}

void buildMarkerMesh(const std::vector<GoalMarker>& markers, double time, const glm::mat4& view,
                     std::vector<MarkerVertex>& out) {
  out.clear();
  const float t = static_cast<float>(std::fmod(time, 3600.0));
  const glm::vec3 up{0.f, 1.f, 0.f}, east{1.f, 0.f, 0.f}, north{0.f, 0.f, 1.f};
  for (const GoalMarker& m : markers) {
    // A slow breath, so that the ring draws the eye without flashing.
    const float reach = m.radius * kRingReach * (1.f + 0.05f * std::sin(t * 3.f));
    quad(out, m.ground + up * 0.04f, east * reach, north * reach, up,
         glm::vec4(kGoalColor, 0.9f * m.opacity), 1.f);
  }
  // The camera's right, up and backwards in the world: the rows of the view's rotation.
  const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
  const glm::vec3 screenUp{view[0][1], view[1][1], view[2][1]};
  const glm::vec3 toward{view[0][2], view[1][2], view[2][2]};
  const auto tipOf = [t](const GoalMarker& m, size_t i) {
    // Neighbouring arrows do not bob in step.
    const float bob = kArrowBob * std::sin(t * 2.2f + 1.7f * float(i));
    return m.ground + glm::vec3(0.f, kArrowTip + bob, 0.f);
  };
  for (size_t i = 0; i < markers.size(); ++i) {
    const glm::vec3 middle = tipOf(markers[i], i) + up * (0.5f * (kHeadHeight + kShaftHeight));
    quad(out, middle, right * 0.75f, screenUp * 0.75f, toward,
         glm::vec4(kGoalColor, markers[i].opacity), 2.f);
  }
  for (size_t i = 0; i < markers.size(); ++i)
    arrow(out, tipOf(markers[i], i), t * 1.2f + float(i),
          glm::vec4(kGoalColor, 0.95f * markers[i].opacity));
}

MarkerRenderer::~MarkerRenderer() {
  if (!gl::DeleteProgram) return;
  gl::DeleteBuffers(1, &buffer_);
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteProgram(program_);
}

bool MarkerRenderer::init(std::string& error) {
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  uViewProjection_ = gl::GetUniformLocation(program_, "uViewProjection");
  gl::GenVertexArrays(1, &vao_);
  gl::BindVertexArray(vao_);
  gl::GenBuffers(1, &buffer_);
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = GLsizei(sizeof(MarkerVertex));
  floatAttribute(0, 3, stride, offsetof(MarkerVertex, position));
  floatAttribute(1, 3, stride, offsetof(MarkerVertex, normal));
  floatAttribute(2, 4, stride, offsetof(MarkerVertex, color));
  floatAttribute(3, 3, stride, offsetof(MarkerVertex, shape));
  gl::BindVertexArray(0);
  return true;
}

int MarkerRenderer::draw(const std::vector<MarkerVertex>& vertices,
                         const glm::mat4& viewProjection) {
  if (vertices.empty()) return 0;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(program_);
  gl::UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = vertices.size() * sizeof(MarkerVertex);
  if (bytes > capacity_) capacity_ = bytes * 2;
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
  gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
  gl::BindVertexArray(0);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_DEPTH_TEST);
  return 1;
}

}  // namespace hs::render
