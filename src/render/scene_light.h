#pragma once

#include <glm/glm.hpp>

namespace hs {
class Engine;
}

namespace hs::render {

// How the scene is lit this frame: the sky behind it, the sun's light and the shade's.
struct SceneLight {
  glm::vec3 sky{0.62f, 0.78f, 0.92f};
  glm::vec3 direction{-0.35f, -1.f, 0.45f};  // the way the light travels
  glm::vec3 sun{0.50f, 0.48f, 0.44f};        // the direct term
  glm::vec3 ambient{0.60f, 0.62f, 0.66f};
};

// The light of the first active, enabled SkyLight of the loaded scenes (the current level
// zone's), else daylight.
SceneLight sceneLight(Engine& engine);

}  // namespace hs::render
