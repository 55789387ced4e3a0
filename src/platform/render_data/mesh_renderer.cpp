/*
 * Describes a mesh renderer's fields to the reflection system, checks its mesh name and picks its
 * material. A built-in shape name always wins over a mesh file, since meshShape is asked first.
 */
#include "platform/render_data/mesh_renderer.h"

#include "platform/scene/content_paths.h"

namespace hs {

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
  r.check(&MeshRenderer::ValidateContent)
      .field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("size", &MeshRenderer::size)
      .field("center", &MeshRenderer::center)
      .field("materials", &MeshRenderer::materials);
}
HS_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::setMaterial(const Handle<Material>& material) {
  // Only the first slot is replaced, even if it was empty and a later one was filled; slotMaterial
  // then finds the new material first.
  if (!material) return;
  if (materials.empty())
    materials.push_back(material);
  else
    materials.front() = material;
}

const Material* MeshRenderer::slotMaterial() const {
  for (const Handle<Material>& slot : materials)
    if (slot) return slot.get();
  return nullptr;
}

void MeshRenderer::ValidateContent(Diagnostics& d) const {
  if (meshShape(mesh)) return;
  // An empty result means the name is acceptable; otherwise the text completes the error sentence.
  if (const std::string problem = plainNameProblem(mesh); !problem.empty()) {
    auto at = d.at(".mesh");
    d.error("names no shape and no mesh file: it " + problem);
  }
}

// The match is exact: "Box" is not a shape and would be taken for a mesh file name.
std::optional<MeshShape> meshShape(std::string_view name) {
  if (name == "box") return MeshShape::Box;
  if (name == "plane") return MeshShape::Plane;
  if (name == "sphere") return MeshShape::Sphere;
  if (name == "cylinder") return MeshShape::Cylinder;
  if (name == "capsule") return MeshShape::Capsule;
  return std::nullopt;
}

}  // namespace hs
