#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace hs::render {

// The 3D scene may be drawn at a fraction of the window's size and scaled up to it; the
// interface is always drawn at the window's own size. The fraction applies to width and height
// alike, so 0.65 shades a little over two fifths of the pixels.
constexpr float kMinRenderScale = 0.25f;
constexpr float kMaxRenderScale = 1.f;
// The saved setting that holds a chosen fraction; without it the device's default applies.
constexpr std::string_view kRenderScaleSetting = "RenderScale";

// Into [kMinRenderScale, kMaxRenderScale]; anything not a number gives the full size.
float clampRenderScale(float scale);

// Whether `rendererName` (GL_RENDERER) is one of the CPU rasterisers Mesa and others ship.
bool isSoftwareRenderer(std::string_view rendererName);

// What a device draws at when nobody chose: a software rasteriser draws the scene at 0.65 of
// the window's width and height (its time goes almost all into shading pixels); a GPU draws at full
// size up to about 1920x1080 worth of pixels and keeps to that many on larger screens (phones
// and tablets with dense displays, whose fill rate is the limit).
float defaultRenderScale(std::string_view rendererName, glm::ivec2 drawable);

// The size the scene is drawn at for a window of `drawable` pixels: at least one pixel each way.
glm::ivec2 scaledSize(glm::ivec2 drawable, float scale);

}  // namespace hs::render
