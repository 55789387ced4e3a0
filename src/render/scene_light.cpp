#include "render/scene_light.h"

#include "platform/core/engine.h"
#include "platform/render_data/sky_light.h"
#include "render/component_of.h"

namespace hs::render {

namespace {

glm::vec3 rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

SceneLight lightOf(const SkyLight& sky) {
  const SceneLight daylight;
  SceneLight out;
  out.sky = rgb(sky.skyColor);
  if (glm::length(sky.sunDirection) > 1e-4f) out.direction = sky.sunDirection;
  // A sun colour of white is the direct light a clear noon gives.
  out.sun = rgb(sky.sunColor) * 0.5f;
  // The shade takes half its colour from the sky: warm under a sunset, blue under a clear day.
  const glm::vec3 tint = glm::mix(glm::vec3(1.f), out.sky / glm::max(daylight.sky, 0.01f), 0.5f);
  out.ambient = daylight.ambient * tint * glm::max(sky.ambientStrength, 0.f);
  return out;
}

}  // namespace

SceneLight sceneLight(Engine& engine) {
  for (Scene* scene : engine.loadedScenes())
    for (const auto& object : scene->objects()) {
      if (!object->activeInHierarchy()) continue;
      if (const SkyLight* sky = componentOf<SkyLight>(*object); sky && sky->enabled())
        return lightOf(*sky);
    }
  return {};
}

}  // namespace hs::render
