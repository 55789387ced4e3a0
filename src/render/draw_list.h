#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "render/meshes.h"

namespace hs::render {

struct Instance {
  glm::mat4 model;
  glm::vec4 color;
};

// Instances of one base shape with one texture: a single instanced draw call.
struct Batch {
  BaseShape shape;
  std::string texture;  // content name, empty for none
  bool transparent = false;
  // Drawn after the other opaque batches, so that what stands on it hides it before it is
  // shaded (the ground).
  bool background = false;
  std::vector<Instance> instances;
  // A mesh file under content/, drawn in place of a base shape (`shape` is then Count).
  std::string mesh;
  // Figures and cars, which move from frame to frame; the rest of the world mostly stands
  // still, and the shadow pass keeps what it drew of that.
  bool moving = false;
};

// Everything the scene pass draws this frame, grouped so that a scene costs a handful of draw
// calls however many objects it has.
class DrawList {
 public:
  void clear();
  void add(BaseShape shape, const glm::mat4& model, const glm::vec4& color,
           const std::string& texture = {}, bool background = false);
  // A mesh file under content/ (see Batch::mesh), placed by `model` at its own size.
  void addMesh(const std::string& mesh, const glm::mat4& model, const glm::vec4& color,
               const std::string& texture = {});
  // A capsule along the local y axis of `frame`: a cylinder and two spheres, so that it keeps
  // round ends however long it is.
  void addCapsule(const glm::mat4& frame, float radius, float height, const glm::vec4& color,
                  const std::string& texture = {});

  // What is added from now on moves (see Batch::moving), or stands still.
  void setMoving(bool moving) { moving_ = moving; }

  // Opaque shapes nearest first (hidden pixels are then rejected before shading), see-through
  // ones farthest first (so they blend over what is behind them).
  void sortForView(const glm::vec3& eye);

  const std::vector<Batch>& batches() const { return batches_; }
  size_t instanceCount() const;

 private:
  void append(BaseShape shape, const std::string& mesh, const glm::mat4& model,
              const glm::vec4& color, const std::string& texture, bool background);

  std::vector<Batch> batches_;  // emptied batches are kept for their capacity
  bool moving_ = false;
};

}  // namespace hs::render
