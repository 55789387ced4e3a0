#pragma once

#include <array>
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
// the player walks in. `widen` makes the view that many times as wide and tall around the same
// centre.
struct TopDownView {
  bool shown = false;
  glm::mat4 viewProjection{1.f};
  glm::vec3 centre{0.f};
};
TopDownView topDownView(const Minimap& map, glm::vec2 window, float ceiling = 2.4f,
                        float widen = 1.f);

// The picture from above is kept between its redraws: drawn this much wider than the window
// shows, it is moved and turned under the window as the target walks and turns until it is
// drawn again.
constexpr float kMinimapKeptWiden = 1.25f;
// Where the window's corners (top left, top right, bottom right, bottom left) fall in a
// picture drawn with `drawn` (0..1, rows from the bottom) when the window shows `now`; false
// if one of them falls outside it.
using PictureCorners = std::array<glm::vec2, 4>;
bool pictureCorners(const TopDownView& drawn, const TopDownView& now, PictureCorners& corners);
// The corners of a picture drawn with the very view the window shows.
constexpr PictureCorners kWholePicture{{{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}}};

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
