#pragma once

#include <glm/glm.hpp>
#include <string>

#include "render/gpu.h"
#include "render/ui_view.h"

namespace hs {
class Minimap;
}

namespace hs::render {

// The picture fills the minimap's window: inside its frame's border where the element has a
// picture of its own (sprites/hud/minimap_frame's border is 7% of the element on each side),
// else a few pixels in from the panel's edge.
UiBox minimapWindow(const UiElement& element);

// `range` metres from the centre reach 90% of the way to the window's nearer sides, alike in
// every direction (the markers are placed the same way); a wider window shows more to the sides.
constexpr float kMinimapRangeShown = 0.9f;
// Window pixels from the centre to where `range` reaches.
float minimapRangePixels(const UiBox& window);

// How the scene is seen from straight above for the minimap: orthographic, world x to the
// right and z up (turned by the target's heading when the map turns with it), centred on the
// tracked point, as wide and tall as the window shows (`window`, pixels). Nothing higher than
// `ceiling` metres above that point is drawn, so roofs and upper floors do not hide the rooms
// the player walks in.
struct TopDownView {
  bool shown = false;
  glm::mat4 viewProjection{1.f};
  glm::vec3 centre{0.f};
};
TopDownView topDownView(const Minimap& map, glm::vec2 window, float ceiling = 2.4f);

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
  GLuint texture() const { return target_.colour; }

 private:
  int size_ = 0;
  ColourTarget target_;
};

}  // namespace hs::render
