#pragma once

#include "platform/material/material.h"
#include "platform/render_data/mesh_renderer.h"

namespace hs {

// A car's paint: the body renderer, and the renderers of the body's own children (the cabin
// shell), take the material's colour and texture. Our renderers draw one surface each, so the
// material slot a paint replaces is the whole body.
inline void paintCar(MeshRenderer& body, const Material& paint) {
  auto apply = [&paint](MeshRenderer& r) {
    r.color = paint.color;
    if (!paint.mainTexture.empty()) r.texture = paint.mainTexture;
  };
  apply(body);
  for (Transform* child : body.transform().children())
    if (auto* shell = child->object().getComponent<MeshRenderer>()) apply(*shell);
}

}  // namespace hs
