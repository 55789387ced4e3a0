#pragma once

#include <glm/glm.hpp>

#include "platform/core/reflect.h"

namespace hs {

// The light of a stretch of the world at its time of day, carried by a level zone's root: the
// window lights the scene with the first active one it finds, and with daylight where there is
// none. Data only, like MeshRenderer. The defaults are that daylight.
class SkyLight final : public Component {
  HS_COMPONENT(SkyLight)
 public:
  // The colour of the sky behind everything and of the haze far away.
  Color skyColor{0.62f, 0.78f, 0.92f, 1.f};
  // The sun's own colour: (1, 1, 1) is the full white light of noon, darker is weaker.
  Color sunColor{1.f, 0.96f, 0.88f, 1.f};
  // The way the sunlight travels (down is -y); a low sun has a small downward part.
  glm::vec3 sunDirection{-0.35f, -1.f, 0.45f};
  // How bright the shade is, 1 for daylight; the sky's colour tints it.
  float ambientStrength = 1.f;

 private:
  void ValidateContent(Diagnostics& d) const;
};

}  // namespace hs
