// How large the scene is drawn, and which shapes a view can leave out.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>

#include "render/render_scale.h"
#include "render/view_culling.h"

namespace hs::testing {
namespace {

using namespace hs::render;

TEST(RenderScale, ChosenFractionsStayInRangeAndDefaultsFollowTheDevice) {
  EXPECT_FLOAT_EQ(clampRenderScale(0.1f), kMinRenderScale);
  EXPECT_FLOAT_EQ(clampRenderScale(3.f), kMaxRenderScale);
  EXPECT_FLOAT_EQ(clampRenderScale(0.6f), 0.6f);
  EXPECT_FLOAT_EQ(clampRenderScale(std::numeric_limits<float>::quiet_NaN()), kMaxRenderScale);

  struct Case {
    std::string renderer;
    glm::ivec2 drawable;
    float scale;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", {1280, 720}, 0.65f},
      {"SwiftShader Device (Subzero)", {2400, 1080}, 0.65f},
      {"Mali-G52", {1280, 720}, 1.f},
      {"Adreno (TM) 610", {1920, 1080}, 1.f},
      // A dense tablet keeps to about 1920x1080 worth of pixels.
      {"Adreno (TM) 610", {2560, 1600}, float(std::sqrt(1920.0 * 1080.0 / (2560.0 * 1600.0)))},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(defaultRenderScale(c.renderer, c.drawable), c.scale, 1e-4f) << c.renderer;
}

TEST(RenderScale, ScaledSizeRoundsAndNeverVanishes) {
  EXPECT_EQ(scaledSize({1280, 720}, 0.75f), glm::ivec2(960, 540));
  EXPECT_EQ(scaledSize({1280, 720}, 1.f), glm::ivec2(1280, 720));
  EXPECT_EQ(scaledSize({2, 1}, 0.25f), glm::ivec2(1, 1));
  EXPECT_EQ(scaledSize({1280, 720}, 0.01f), glm::ivec2(320, 180));  // clamped to a quarter
}

TEST(ViewCulling, LeavesOutOnlyWhatLiesWhollyOutside) {
  // At the origin looking down -z, 60 degrees, 0.1 to 100 m.
  const glm::mat4 view = glm::lookAt(glm::vec3(0.f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  const ViewVolume volume(glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.1f, 100.f) * view);
  EXPECT_TRUE(volume.mayShow({{0, 0, -10}, 0.5f}));
  EXPECT_FALSE(volume.mayShow({{0, 0, 10}, 0.5f})) << "behind the camera";
  EXPECT_FALSE(volume.mayShow({{0, 0, -102}, 1.f})) << "beyond the far plane";
  EXPECT_TRUE(volume.mayShow({{0, 0, -100.5f}, 1.f})) << "reaching back over the far plane";
  // Beside the view at 10 m, the side plane is about 10 * tan(30 deg) * 16/9 = 10.3 m out.
  EXPECT_FALSE(volume.mayShow({{14, 0, -10}, 1.f}));
  EXPECT_TRUE(volume.mayShow({{14, 0, -10}, 5.f})) << "a large shape reaching in from the side";

  // An orthographic box from above, as the minimap looks.
  const ViewVolume above(glm::ortho(-10.f, 10.f, -10.f, 10.f, -5.f, 5.f));
  EXPECT_TRUE(above.mayShow({{9, 9, 0}, 0.5f}));
  EXPECT_FALSE(above.mayShow({{12, 0, 0}, 1.f}));
}

TEST(ViewCulling, PlacedBoundsFollowTheLongestAxis) {
  MeshData box;
  for (float x : {-0.5f, 0.5f})
    for (float y : {0.f, 2.f}) box.vertices.push_back({{x, y, 0.f}, {0, 1, 0}, {0, 0}});
  const Bound local = boundOf(box);
  EXPECT_EQ(local.centre, glm::vec3(0, 1, 0));
  EXPECT_NEAR(local.radius, std::sqrt(1.25f), 1e-5f);

  // A long wall: stretched 10 times along x and moved; the bound must cover its far end.
  const glm::mat4 wall = glm::scale(glm::translate(glm::mat4(1.f), {5, 0, 0}), {10, 1, 1});
  const Bound b = placed(local, wall);
  EXPECT_EQ(b.centre, glm::vec3(5, 1, 0));
  EXPECT_GE(b.radius, 5.f);
}

}  // namespace
}  // namespace hs::testing
