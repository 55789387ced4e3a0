#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "render/draw_list.h"
#include "render/gl_api.h"
#include "render/scene_view.h"

namespace hs::render {

class TextureCache;

// Draws a DrawList: one instanced call per batch, lit by one directional light with soft
// (half-Lambert) shading and a little distance haze towards the sky colour.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Returns the number of draw calls made.
  int draw(const DrawList& list, const CameraView& camera, TextureCache& textures);

  glm::vec3 skyColor{0.62f, 0.78f, 0.92f};
  glm::vec3 lightDirection{-0.35f, -1.f, 0.45f};  // the way the light travels
  glm::vec3 lightColor{0.50f, 0.48f, 0.44f};
  glm::vec3 ambient{0.60f, 0.62f, 0.66f};

 private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
  };
  void pointInstances(size_t byteOffset);

  GLuint program_ = 0;
  GLint uViewProjection_ = -1, uLight_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCamera_ = -1,
        uSky_ = -1, uTexture_ = -1, uTextured_ = -1;
  GLuint instances_ = 0;
  size_t instanceCapacity_ = 0;
  std::vector<Instance> staging_;
  std::array<GpuMesh, static_cast<size_t>(BaseShape::Count)> meshes_{};
};

}  // namespace hs::render
