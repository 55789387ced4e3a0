#include "render/render_scale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace hs::render {

namespace {

// On a software renderer the pixels are the frame: at 0.65 the busiest views hold 60 frames a
// second on four rasteriser threads, and the picture stays crisp enough under the full-size
// interface.
constexpr float kSoftwareScale = 0.65f;
constexpr double kGpuPixelBudget = 1920.0 * 1080.0;

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

float clampRenderScale(float scale) {
  if (!std::isfinite(scale)) return kMaxRenderScale;
  return std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

bool isSoftwareRenderer(std::string_view rendererName) {
  const std::string name = lowerCase(rendererName);
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "swiftshader",
                                                      "software rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

float defaultRenderScale(std::string_view rendererName, glm::ivec2 drawable) {
  if (isSoftwareRenderer(rendererName)) return kSoftwareScale;
  const double pixels = double(std::max(drawable.x, 1)) * double(std::max(drawable.y, 1));
  if (pixels <= kGpuPixelBudget) return kMaxRenderScale;
  return clampRenderScale(float(std::sqrt(kGpuPixelBudget / pixels)));
}

glm::ivec2 scaledSize(glm::ivec2 drawable, float scale) {
  scale = clampRenderScale(scale);
  return glm::max(glm::ivec2(glm::round(glm::vec2(drawable) * scale)), glm::ivec2(1));
}

}  // namespace hs::render
