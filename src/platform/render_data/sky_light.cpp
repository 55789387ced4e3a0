#include "platform/render_data/sky_light.h"

namespace hs {

void SkyLight::Reflect(Reflector<SkyLight>& r) {
  r.check(&SkyLight::ValidateContent)
      .field("skyColor", &SkyLight::skyColor)
      .field("sunColor", &SkyLight::sunColor)
      .field("sunDirection", &SkyLight::sunDirection)
      .field("ambientStrength", &SkyLight::ambientStrength);
}
HS_DEFINE_COMPONENT(SkyLight)

void SkyLight::ValidateContent(Diagnostics& d) const {
  // A sun that shines from below or not at all would light nothing the way it is meant to.
  if (!(sunDirection.y < 0.f)) {
    auto at = d.at(".sunDirection");
    d.error("must point downwards (a negative y), the way the sunlight travels");
  }
  if (!(ambientStrength >= 0.f && ambientStrength <= 4.f)) {
    auto at = d.at(".ambientStrength");
    d.error("must be between 0 and 4");
  }
}

}  // namespace hs
