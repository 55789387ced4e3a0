#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/material/material.h"

namespace hs {

// What the window draws for a scene object: a simple shape, coloured and optionally textured.
// Data only; headless runs keep it and draw nothing.
class MeshRenderer final : public Component {
  HS_COMPONENT(MeshRenderer)
 public:
  // "box", "plane", "sphere", "cylinder" or "capsule": unit shapes (1 m across, 1 m tall; a
  // plane lies flat facing up, a capsule is 2 m tall) centred on the object. Any other name is
  // a mesh file under content/ ("meshes/vase": meshes/vase.gltf or .glb), drawn at its own
  // size in metres times `size`.
  std::string mesh = "box";
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  // A picture under content/ (without ".png") laid over the shape, tinted by `color`.
  std::string texture;
  // Scales the shape on top of the object's own scale, which also scales its children.
  glm::vec3 size{1.f};
  glm::vec3 center{0.f};
  // Material slots: the first one set draws the shape, over a Material on the same object (a
  // jewel takes the material its wearer chose). Empty slots are skipped.
  std::vector<Handle<Material>> materials;

  // Puts `material` in the first slot; an empty one leaves the slots as they were.
  void setMaterial(const Handle<Material>& material);
  // The material that draws the shape: the first filled slot, else none.
  const Material* slotMaterial() const;

 private:
  void ValidateContent(Diagnostics& d) const;
};

enum class MeshShape { Box, Plane, Sphere, Cylinder, Capsule };

// The shape a mesh name stands for; empty for a name that is none of them.
std::optional<MeshShape> meshShape(std::string_view name);

}  // namespace hs
