#pragma once

#include <glm/glm.hpp>
#include <string>

#include "render/gl_api.h"

namespace hs {
class Minimap;
}

namespace hs::render {

// The minimap's element shows `range` metres from its centre to 90% of its half size (the
// markers are placed the same way); the picture covers the whole element.
constexpr float kMinimapRangeShown = 0.9f;

// How the scene is seen from straight above for the minimap: orthographic, world x to the
// right and z up (turned by the target's heading when the map turns with it), centred on the
// tracked point. Nothing higher than `ceiling` metres above that point is drawn, so roofs and
// upper floors do not hide the rooms the player walks in.
struct TopDownView {
  bool shown = false;
  glm::mat4 viewProjection{1.f};
  glm::vec3 centre{0.f};
};
TopDownView topDownView(const Minimap& map, float ceiling = 2.4f);

// A small colour picture with its own depth buffer, that the scene is drawn into.
class MinimapPicture {
 public:
  MinimapPicture() = default;
  ~MinimapPicture();
  MinimapPicture(const MinimapPicture&) = delete;
  MinimapPicture& operator=(const MinimapPicture&) = delete;

  bool init(int size, std::string& error);
  // Binds the picture's framebuffer and viewport and clears it to `background`.
  void begin(glm::vec3 background);
  int size() const { return size_; }
  GLuint texture() const { return texture_; }

 private:
  int size_ = 0;
  GLuint texture_ = 0, depth_ = 0, framebuffer_ = 0;
};

}  // namespace hs::render
