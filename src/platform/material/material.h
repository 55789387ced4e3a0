#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace hs {

// The surface a model is drawn with: its main texture is a content name (under content/, no
// extension) that the renderer resolves, and a tint.
class Material final : public Component {
  HS_COMPONENT(Material)
 public:
  std::string mainTexture;
  Color color;
};

}  // namespace hs
