#pragma once

#include <glm/glm.hpp>
#include <string>

#include "render/gpu.h"

namespace hs::render {

// An offscreen colour and depth buffer the scene is drawn into when it is drawn smaller than
// the window, then stretched over the window with linear filtering before the interface goes
// on top. Its buffers follow the size asked for and are made again only when it changes.
class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  // The program that stretches the picture; false, with the reason, if it does not build.
  bool init(std::string& error);
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Binds a target of `size` pixels and sets the viewport to it. False, with the reason, if
  // the driver refuses such a framebuffer.
  bool begin(glm::ivec2 size, std::string& error);
  // Stretches what was drawn over `windowSize` pixels of `window` and leaves `window` bound.
  // Drawn as one textured triangle: a software renderer's framebuffer blit is several times
  // slower than that.
  void present(GLuint window, glm::ivec2 windowSize) const;

 private:
  void release();

  glm::ivec2 size_{0, 0};
  ColourTarget target_;
  GLuint program_ = 0, vao_ = 0;
  GLint uPicture_ = -1;
};

}  // namespace hs::render
