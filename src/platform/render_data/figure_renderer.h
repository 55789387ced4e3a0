#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Draws a character as a person of a given height, whatever the size of the capsule it moves
// with (a capsule may be taller than the person it carries). Data only, like MeshRenderer.
class FigureRenderer final : public Component {
  HS_COMPONENT(FigureRenderer)
 public:
  float height = 1.7f;  // metres, feet to the top of the head
};

}  // namespace hs
