#pragma once

#include <glm/glm.hpp>
#include <string>

#include "render/gl_api.h"
#include "render/scene_view.h"

namespace hs::render {

// Where the directional light's depth picture lies this frame: a square box across the light,
// `radius` metres each way, centred on the point the camera looks at.
struct LightBox {
  glm::mat4 viewProjection{1.f};
  glm::vec3 centre{0.f};  // the point it is fitted around
  float texel = 0.f;      // metres one texel of the map covers
};

// The box is turned with the light, never with the camera, and its centre moves in steps of
// `stepTexels` whole texels, so that shadow edges stay put while the camera moves and turns (and
// with longer steps, what was drawn of the still world can be kept while the camera moves).
LightBox fitLightBox(const CameraView& camera, glm::vec3 lightDirection, float radius, int size,
                     int stepTexels = 1);

// The point a camera looks at on the ground (y = 0), not farther than `reach` metres; straight
// ahead at `reach` when it looks at the sky.
glm::vec3 lookPoint(const CameraView& camera, float reach);

// A depth texture and the framebuffer that renders into it.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool init(int size, std::string& error);
  // Binds the map's framebuffer and viewport and clears the depth unless told to keep it; `end`
  // once it is drawn.
  void begin(bool clear = true);
  void end();
  // The depth of a map of the same size, copied in whole. Changes the framebuffer binding.
  void copyFrom(const ShadowMap& other);
  int size() const { return size_; }
  GLuint texture() const { return texture_; }

 private:
  int size_ = 0;
  GLuint texture_ = 0, framebuffer_ = 0;
};

}  // namespace hs::render
