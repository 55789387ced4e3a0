/*
 * Registers a model's texture name and tint as reflected fields.
 */
#include "platform/material/material.h"

namespace hs {

void Material::Reflect(Reflector<Material>& r) {
  r.field("mainTexture", &Material::mainTexture).field("color", &Material::color);
}
HS_DEFINE_COMPONENT(Material)

}  // namespace hs
