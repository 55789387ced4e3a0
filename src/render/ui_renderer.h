#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/font.h"
#include "render/gl_api.h"
#include "render/minimap_view.h"
#include "render/ui_view.h"

namespace hs {
class ContentFiles;
class Minimap;
}  // namespace hs

namespace hs::render {

class TextureCache;

// Draws the interface over the scene: images as rounded rectangles in their colour (or their
// sprite, where content has the picture), horizontal and radial fills, texts, the soft shadow
// under panels, the joystick's knob, and the looks of pressed and disabled buttons.
// Everything between two sprite changes is one draw call.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Pictures and the font (fonts/DejaVuSans.ttf) come from `files`. Without the font the
  // interface is drawn without its texts (and says so once).
  bool init(std::shared_ptr<const ContentFiles> files, std::string& error);
  // Returns the number of draw calls made. `pressed` is the widget held down, if any; the
  // elements before `first` are not drawn (something opaque covers them).
  int draw(const UiLayout& layout, glm::vec2 window, TextureCache& textures,
           const Component* pressed, size_t first = 0);
  // The scene from above for the shown minimap (a colour texture, rows from the bottom), set
  // before `draw`; 0 shows the map's markers on its plain panel.
  GLuint minimapPicture = 0;
  // Where the map window's corners fall in that picture (it is kept between frames, drawn wider
  // than the window, and moved and turned under it).
  PictureCorners minimapCorners = kWholePicture;
  // Unscaled seconds, for what moves on its own (the minimap's goals pulse).
  double time = 0.0;

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;  // from the rectangle's centre, pixels
    glm::vec4 shape;  // half width, half height, corner radius, outline width
    // kind (-1 plain, 0 shape, 1 sprite, 2 glyph), fill method, fill amount, edge softness
    glm::vec4 mode;
  };
  struct Run {
    GLuint sprite;
    size_t kind;  // which program draws it (ui_renderer.cpp)
    size_t first, count;
  };
  void rect(UiBox box, glm::vec4 color, float radius, float outline, GLuint sprite,
            glm::vec2 uvMax = {1, 1}, int fillMethod = 0, float fillAmount = 1.f,
            float softness = 1.f);
  // The picture's own size in pixels, or zero when content has none.
  glm::vec2 spriteSize(const std::string& name);
  void toggle(const UiElement& e, bool on, bool disabled, TextureCache& textures);
  void slider(const UiElement& e, float t, bool held, bool disabled);
  void knob(const UiElement& e, UiBox base, glm::vec2 offset, TextureCache& textures);
  void glyphs(const UiElement& e, bool disabled);
  // The picture from above clipped to the map's rounded panel, the tracked point in the middle
  // as an arrow the way it faces, its markers around it.
  void minimap(const Minimap& map, const UiElement& e, float radius);
  void push(const Vertex (&corners)[4], GLuint sprite);

  Font font_;
  std::shared_ptr<const ContentFiles> files_;
  std::unordered_map<std::string, glm::vec2> spriteSizes_;
  struct Program {
    GLuint id = 0;
    GLint uScreen = -1, uFont = -1, uSprite = -1;
  };
  std::array<Program, 6> programs_{};
  GLuint vao_ = 0, buffer_ = 0, fontTexture_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<GlyphQuad> glyphScratch_;
  size_t capacity_ = 0;
};

}  // namespace hs::render
