#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/handle.h"
#include "platform/scene/content_files.h"
#include "render/draw_list.h"
#include "render/figures.h"

namespace hs {
class Engine;
class SceneObject;
}  // namespace hs

namespace hs::render {

struct CameraView {
  bool found = false;
  glm::mat4 view{1.f}, projection{1.f};
  glm::vec3 position{0.f};
};

// The view of the first active camera of the loaded scenes, for a picture of that aspect.
CameraView findCamera(Engine& engine, float aspect);

// Turns the scene into instances: shapes of MeshRenderers, cars, characters as posed figures,
// and the solid colliders of everything else in a neutral colour. Characters and cars keep a
// little memory from frame to frame (a stride, the pose being blended from, how far the doors
// stand open) by entity id, never by pointer.
class SceneCollector {
 public:
  // `animate` false draws the same moment again (a screenshot between frames): no stride moves.
  void collect(Engine& engine, DrawList& out, bool animate = true);

  // Drawn under everything at y = 0 so the world never floats in the sky.
  bool ground = true;
  glm::vec4 groundColor{0.56f, 0.7f, 0.43f, 1.f};  // the colour of the world's own ground
  // Where dress textures and mesh files are looked for (none: nothing is shipped). A dress
  // texture that is not there dresses a character in the colours its name gives; a missing mesh
  // file is drawn as a box.
  std::shared_ptr<const ContentFiles> content;

 private:
  struct Walker {
    glm::vec3 last{0.f};
    float phase = 0.f;
    float speed = 0.f;
    uint64_t frame = 0;
    double seen = 0.0;  // unscaled time of the last drawing
    // A change of pose blends from the figure as last drawn.
    PoseKind kind = PoseKind::Idle;
    CarryKind carry = CarryKind::None;
    Rig shown, from;
    double blendStart = -1.0;
    float doors = 0.f;  // a car's, 0 shut to 1 open
  };
  Rig poseOf(const SceneObject& object, const glm::vec3& position, float dt, double time,
             bool animate);
  float doorsOf(const SceneObject& car, double time, bool animate);
  // Draws a character once a frame, however many of its riders ask first; its body points.
  const BodyFrames& figureOf(const SceneObject& character, DrawList& out, float dt, double time,
                             bool animate);
  // Where an object riding a figure's body point is drawn; empty if it rides none.
  std::optional<glm::mat4> ridingMatrix(const SceneObject& object, DrawList& out, float dt,
                                        double time, bool animate);
  // Whether the object's place changed within the last second or so of frames: what turns,
  // swings or slides is kept out of the still shadow depth while it does.
  bool recentlyMoved(const SceneObject& object, const glm::mat4& world, bool animate);
  void warnOnce(const std::string& text);
  FigureLook lookOf(const SceneObject& character);
  // Whether content/<name> exists with one of `extensions`; asked of the disk once per name.
  bool shipped(const std::string& name, std::initializer_list<std::string_view> extensions);

  std::unordered_map<uint64_t, Walker> walkers_;
  struct Placement {
    glm::mat4 world{1.f};
    uint64_t movedAt = 0;  // the frame it last moved in, 0 never
    uint64_t seenAt = 0;
  };
  std::unordered_map<uint64_t, Placement> placements_;
  std::unordered_map<uint64_t, BodyFrames> drawnFigures_;  // this frame's
  std::unordered_set<std::string> warned_;
  std::unordered_map<std::string, bool> shipped_;
  uint64_t frame_ = 0;
};

}  // namespace hs::render
