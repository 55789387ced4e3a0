// The frame's extra passes on SDL's offscreen driver: the light's shadow map, the minimap's
// picture from above, the goal markers and the level's light, checked on read-back pictures
// (brighter or darker, which colour where; never exact pixels).

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "offscreen_window.h"
#include "platform/camera/camera.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/colliders.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/render_data/sky_light.h"
#include "platform/ui/widgets.h"
#include "render/game_window.h"
#include "render/goal_markers.h"
#include "render/minimap_view.h"
#include "render/scene_view.h"
#include "render/shadow_map.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::vec3 at(glm::vec2 p) const {
    const int x = std::clamp(int(p.x), 0, width - 1), y = std::clamp(int(p.y), 0, height - 1);
    const unsigned char* c = &rgb[(size_t(y) * width + x) * 3];
    return glm::vec3(c[0], c[1], c[2]) / 255.f;
  }
};

class PassesTest : public EngineTest {
 protected:
  // Opens the window once the scene is there (its first frame draws it).
  void open(const std::function<void(Scene&)>& build) {
    loadScene(build);
    std::string problem;
    window = openOffscreenWindow(
        engine, [this](render::GameWindow&) { stepFrames(1); }, problem);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL here: " << problem;
  }
  void TearDown() override { window.reset(); }

  Picture screenshot() {
    static int taken = 0;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("hs-passes-" + std::to_string(::getpid()) + "-" + std::to_string(++taken) + ".png");
    EXPECT_EQ(window->saveScreenshot(engine, file), "");
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    std::filesystem::remove(file);
    if (!data) return p;
    p.rgb.assign(data, data + size_t(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
  }

  // Where a world point shows in the window, pixels from the top left.
  glm::vec2 onScreen(glm::vec3 world) {
    const glm::vec2 size = window->drawableSize();
    const render::CameraView camera = render::findCamera(engine, size.x / size.y);
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(world, 1.f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    EXPECT_GT(clip.w, 0.f);
    EXPECT_LT(glm::abs(ndc.x), 0.95f);
    EXPECT_LT(glm::abs(ndc.y), 0.95f);
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
  }

  SceneObject& shape(Scene& s, const char* name, const char* mesh, glm::vec3 at, glm::vec3 size,
                     Color color) {
    SceneObject& o = s.createObject(name);
    o.transform().setPosition(at);
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.mesh = mesh;
    m.size = size;
    m.color = color;
    return o;
  }

  std::unique_ptr<render::GameWindow> window;
};

float brightness(glm::vec3 c) {
  return c.r + c.g + c.b;
}

TEST_F(PassesTest, ABoxThrowsASoftShadowOnTheGroundBesideIt) {
  open([this](Scene& s) {
    SceneObject& eye = s.createObject("Camera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({-3.f, 6.f, 10.f});
    eye.transform().lookAt({-0.5f, 0.5f, 1.f});
    // A 2 m box standing on the ground. The light travels down and towards -x, +z, so the
    // box's top throws its shadow over [-1.7, 0.3] x [-0.1, 1.9] on the ground.
    shape(s, "Box", "box", {0.f, 1.f, 0.f}, glm::vec3(2.f), Color{0.8f, 0.8f, 0.8f, 1.f});
  });
  if (!window) return;
  EXPECT_GE(window->stats().lastShadowCalls, 1);
  const Picture p = screenshot();
  ASSERT_FALSE(p.rgb.empty());
  const glm::vec3 shaded = p.at(onScreen({-0.7f, 0.f, 1.5f}));
  const glm::vec3 open = p.at(onScreen({4.f, 0.f, 4.f}));
  const glm::vec3 farOpen = p.at(onScreen({-5.f, 0.f, 2.f}));
  // Shadowed ground keeps its ambient light: darker, not black.
  EXPECT_LT(brightness(shaded), 0.85f * brightness(open));
  EXPECT_GT(brightness(shaded), 0.4f * brightness(open));
  // Open ground on either side of the box is lit alike: no stray shadow, no acne.
  EXPECT_NEAR(brightness(open), brightness(farOpen), 0.05f);
}

// The still world's depth is kept while nothing in it changes; a still thing that is moved after
// all throws its shadow where it now stands, and none where it stood.
TEST_F(PassesTest, AKeptShadowFollowsAStillThingThatIsMoved) {
  SceneObject* box = nullptr;
  open([&](Scene& s) {
    SceneObject& eye = s.createObject("Camera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({-3.f, 6.f, 10.f});
    eye.transform().lookAt({-0.5f, 0.5f, 1.f});
    box = &shape(s, "Box", "box", {0.f, 1.f, 0.f}, glm::vec3(2.f), Color{0.8f, 0.8f, 0.8f, 1.f});
  });
  if (!window) return;
  const long long drawnBefore = window->stats().shadowCalls;
  stepFrames(6);
  EXPECT_EQ(window->stats().shadowCalls, drawnBefore) << "nothing moved, yet shadows were drawn";

  box->transform().setPosition({3.f, 1.f, 0.f});
  stepFrames(3);
  EXPECT_GT(window->stats().shadowCalls, drawnBefore);
  const Picture p = screenshot();
  ASSERT_FALSE(p.rgb.empty());
  const glm::vec3 oldShadow = p.at(onScreen({-0.7f, 0.f, 1.5f}));
  const glm::vec3 newShadow = p.at(onScreen({2.3f, 0.f, 1.5f}));
  const glm::vec3 open = p.at(onScreen({-5.f, 0.f, 2.f}));
  EXPECT_NEAR(brightness(oldShadow), brightness(open), 0.05f);
  EXPECT_LT(brightness(newShadow), 0.85f * brightness(open));
}

TEST_F(PassesTest, AMeshFileIsDrawnAtItsOwnSizeWhereItsObjectStands) {
  open([this](Scene& s) {
    SceneObject& eye = s.createObject("Camera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({0.f, 1.f, 3.f});
    eye.transform().lookAt({0.f, 0.8f, 0.f});
    // The floor lamp is about 1.6 m tall with its base on the ground.
    shape(s, "Lamp", "meshes/lamp", {0.f, 0.f, 0.f}, glm::vec3(1.f), Color{0.9f, 0.1f, 0.1f, 1.f});
  });
  if (!window) return;
  const Picture p = screenshot();
  ASSERT_FALSE(p.rgb.empty());
  const auto red = [](glm::vec3 c) { return c.r > 0.3f && c.r > 2.f * c.g && c.r > 2.f * c.b; };
  EXPECT_TRUE(red(p.at(onScreen({0.f, 0.8f, 0.f}))));   // the pole
  EXPECT_TRUE(red(p.at(onScreen({0.f, 0.03f, 0.f}))));  // the base
  EXPECT_FALSE(red(p.at(onScreen({0.6f, 0.8f, 0.f}))));
  EXPECT_FALSE(red(p.at(onScreen({0.f, 1.95f, 0.f}))));  // nothing above its own height
}

// The map follows the camera in whole texels: a fixed point of the world stays at the same place
// inside its texel however the camera moves, so shadow edges do not crawl.
TEST(LightBoxTest, FollowsTheCameraInWholeTexels) {
  const glm::vec3 light{-0.35f, -1.f, 0.45f}, point{2.f, 0.5f, 3.f};
  const int size = 1024;
  const auto texelOf = [&](glm::vec3 eye) {
    render::CameraView camera;
    camera.found = true;
    camera.position = eye;
    camera.view = glm::lookAt(eye, eye + glm::vec3(0.f, -6.f, 8.f), {0, 1, 0});
    const render::LightBox box = render::fitLightBox(camera, light, 18.f, size);
    // What the camera looks at lies in the middle of the map.
    const glm::vec4 middle = box.viewProjection * glm::vec4(box.centre, 1.f);
    EXPECT_LT(glm::length(glm::vec2(middle)), 0.01f);
    EXPECT_NEAR(box.centre.y, 0.f, 1e-3f);
    return (glm::vec2(box.viewProjection * glm::vec4(point, 1.f)) * 0.5f + 0.5f) * float(size);
  };
  const glm::vec2 start = texelOf({0.f, 6.f, -5.f});
  for (const glm::vec3 move : {glm::vec3(0.004f, 0.f, 0.f), glm::vec3(0.37f, 0.f, -0.21f),
                               glm::vec3(-3.1f, 0.f, 2.6f), glm::vec3(0.f, 0.3f, 0.f)}) {
    const glm::vec2 moved = texelOf(glm::vec3(0.f, 6.f, -5.f) + move);
    const glm::vec2 shift = moved - start;
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f);
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f);
  }
}

// While the still world's depth is kept, the map moves in long steps of whole texels: the look
// point stays within half a step of its middle, and a fixed point of the world moves by whole
// steps inside it.
TEST(LightBoxTest, MovesInLongStepsOfWholeTexels) {
  const glm::vec3 light{-0.35f, -1.f, 0.45f}, point{2.f, 0.5f, 3.f};
  const int size = 1024, step = 64;
  const float radius = 18.f;
  const auto texelOf = [&](glm::vec3 eye) {
    render::CameraView camera;
    camera.found = true;
    camera.position = eye;
    camera.view = glm::lookAt(eye, eye + glm::vec3(0.f, -6.f, 8.f), {0, 1, 0});
    const render::LightBox box = render::fitLightBox(camera, light, radius, size, step);
    const glm::vec2 middle = glm::vec2(box.viewProjection * glm::vec4(box.centre, 1.f));
    const float halfStep = float(step) / float(size);  // in the map's -1..1
    EXPECT_LE(std::abs(middle.x), halfStep + 1e-3f);
    EXPECT_LE(std::abs(middle.y), halfStep + 1e-3f);
    return (glm::vec2(box.viewProjection * glm::vec4(point, 1.f)) * 0.5f + 0.5f) * float(size);
  };
  const glm::vec2 start = texelOf({0.f, 6.f, -5.f});
  for (const glm::vec3 move : {glm::vec3(0.004f, 0.f, 0.f), glm::vec3(0.37f, 0.f, -0.21f),
                               glm::vec3(-3.1f, 0.f, 2.6f), glm::vec3(7.f, 0.f, 5.f)}) {
    const glm::vec2 shift = (texelOf(glm::vec3(0.f, 6.f, -5.f) + move) - start) / float(step);
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f);
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f);
  }
}

struct MapCase {
  const char* name;
  bool rotateWithTarget;
  glm::vec3 facing;
  glm::vec2 redAt, blueAt;  // where on the map (-1..1, +y up) the two floors show
};

class MinimapPictureTest : public PassesTest, public ::testing::WithParamInterface<MapCase> {};

// A red floor north of the player and a blue one east of it, no camera: the window shows only
// the interface, so any floor colour in the map's panel came through the picture from above.
TEST_P(MinimapPictureTest, ShowsTheFloorsAroundThePlayerTheWayTheMarkersGo) {
  const MapCase c = GetParam();
  open([this, c](Scene& s) {
    SceneObject& player = s.createObject("Player");
    player.transform().setRotation(glm::quatLookAtLH(glm::normalize(c.facing), {0, 1, 0}));
    shape(s, "North", "plane", {0.f, 0.02f, 6.f}, {6.f, 1.f, 6.f}, Color{0.9f, 0.1f, 0.1f, 1.f});
    shape(s, "East", "plane", {6.f, 0.02f, 0.f}, {6.f, 1.f, 6.f}, Color{0.1f, 0.2f, 0.9f, 1.f});
    SceneObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& map = s.createObject("Map", &canvas);
    UiRect& rect = map.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {1.f, 1.f};
    rect.offsetMin = {-420.f, -420.f};
    rect.offsetMax = {-20.f, -20.f};
    map.addComponent<Image>().color = Color{0.2f, 0.2f, 0.2f, 1.f};
    Minimap& minimap = map.addComponent<Minimap>();
    minimap.target = &player;
    minimap.range = 10.f;
    minimap.rotateWithTarget = c.rotateWithTarget;
  });
  if (!window) return;
  EXPECT_GE(window->stats().lastMinimapCalls, 1);
  EXPECT_EQ(window->stats().lastSceneCalls, 0);
  const Picture p = screenshot();
  ASSERT_FALSE(p.rgb.empty());
  // The map's element: 400 x 400 pixels, 20 from the top right corner of the 1280 x 720 window.
  const glm::vec2 centre{1280.f - 220.f, 220.f}, half{200.f * 0.9f};
  const auto mapAt = [&](glm::vec2 offset) {
    return p.at(centre + glm::vec2(1, -1) * offset * half);
  };
  const glm::vec3 red = mapAt(c.redAt), blue = mapAt(c.blueAt);
  EXPECT_GT(red.r, 0.5f) << c.name;
  EXPECT_LT(red.b, 0.3f) << c.name;
  EXPECT_GT(blue.b, 0.5f) << c.name;
  EXPECT_LT(blue.r, 0.3f) << c.name;
  // South-west of the player there is only the grass.
  const glm::vec3 grass = mapAt(-c.redAt - c.blueAt);
  EXPECT_GT(grass.g, grass.r) << c.name;
  EXPECT_GT(grass.g, grass.b) << c.name;

  // Hidden, the map costs no pass.
  engine.find("Canvas/Map")->setActive(false);
  stepFrames(1);
  EXPECT_EQ(window->stats().lastMinimapCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Headings, MinimapPictureTest,
    ::testing::Values(MapCase{"north up", false, {0, 0, 1}, {0.f, 0.6f}, {0.6f, 0.f}},
                      // Facing east with the map turning along: east is up, north to the left.
                      MapCase{"turning, facing east", true, {1, 0, 0}, {-0.6f, 0.f}, {0.f, 0.6f}}),
    [](const ::testing::TestParamInfo<MapCase>& info) {
      return std::string(info.param.rotateWithTarget ? "Turning" : "NorthUp");
    });

// The minimap's picture is kept a while, drawn wider than its window, and moved under the
// window as the player walks and turns: a ground point shows in the window where the kept
// picture holds it. Once the window would leave the picture, it has to be drawn again.
TEST_F(EngineTest, AKeptMinimapPictureFollowsThePlayerUntilTheWindowLeavesIt) {
  SceneObject* player = nullptr;
  Minimap* map = nullptr;
  loadScene([&](Scene& s) {
    player = &s.createObject("Player");
    map = &s.createObject("Map").addComponent<Minimap>();
    map->target = player;
    map->range = 10.f;
    map->rotateWithTarget = true;
  });
  const glm::vec2 window{400.f, 300.f};
  const render::TopDownView drawn =
      render::topDownView(*map, window, 2.4f, render::kMinimapKeptWiden);
  struct Move {
    glm::vec3 position;
    float yawDegrees;
    bool inside;
  };
  const Move moves[] = {{{0.8f, 0.f, 0.4f}, 8.f, true},
                        {{0.f, 0.f, -0.5f}, -8.f, true},
                        {{6.f, 0.f, 0.f}, 0.f, false},
                        {{0.f, 0.f, 0.f}, 45.f, false}};
  for (const Move& m : moves) {
    player->transform().setPosition(m.position);
    player->transform().setRotation(glm::angleAxis(glm::radians(m.yawDegrees), glm::vec3(0, 1, 0)));
    const render::TopDownView now = render::topDownView(*map, window);
    render::PictureCorners corners{};
    ASSERT_EQ(render::pictureCorners(drawn, now, corners), m.inside) << m.yawDegrees;
    if (!m.inside) continue;
    for (const glm::vec3 ground :
         {m.position + glm::vec3(2.f, 0.f, 3.f), m.position + glm::vec3(-4.f, 0.f, 1.f)}) {
      // 0..1 across the window, +y up; the corners go top left, top right, bottom right,
      // bottom left.
      const glm::vec2 w = 0.5f * glm::vec2(now.viewProjection * glm::vec4(ground, 1.f)) + 0.5f;
      const glm::vec2 top = glm::mix(corners[0], corners[1], w.x);
      const glm::vec2 bottom = glm::mix(corners[3], corners[2], w.x);
      const glm::vec2 shown = glm::mix(bottom, top, w.y);
      const glm::vec2 held = 0.5f * glm::vec2(drawn.viewProjection * glm::vec4(ground, 1.f)) + 0.5f;
      EXPECT_NEAR(shown.x, held.x, 1e-4f) << m.yawDegrees;
      EXPECT_NEAR(shown.y, held.y, 1e-4f) << m.yawDegrees;
    }
  }
}

// The goal colour however it is shaded or blended: warm, red over green over blue.
bool amber(glm::vec3 c) {
  return c.r > 0.55f && c.g > 0.45f * c.r && c.g < 0.9f * c.r && c.b < 0.55f * c.r;
}

// A goal zone: a 2 m trigger box centred 1 m up, as the levels place them.
SceneObject& goalZone(Scene& s, const char* name, glm::vec3 at) {
  SceneObject& zone = s.createObject(name);
  zone.transform().setPosition(at);
  BoxCollider& box = zone.addComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = glm::vec3(2.f);
  return zone;
}

TEST_F(PassesTest, AGoalZoneGetsARingAndAnArrowWhereItStandsAndNoneWhenNotListed) {
  Minimap* map = nullptr;
  open([&](Scene& s) {
    SceneObject& eye = s.createObject("Camera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({0.f, 5.f, -9.f});
    eye.transform().lookAt({0.f, 1.f, 0.f});
    goalZone(s, "Zone", {0.f, 1.f, 0.f});
    goalZone(s, "FarZone", {-4.f, 1.f, 3.f});
    map = &s.createObject("Map").addComponent<Minimap>();
  });
  if (!window) return;
  // The box's footprint is 2 m across: the ring's bright line runs 0.8 m from its middle; the
  // arrow floats with its tip some 2.25 m over the floor.
  const glm::vec3 ring{0.8f, 0.04f, 0.f}, arrow{0.f, 2.7f, 0.f}, middle{0.f, 0.04f, 0.f};
  stepFrames(1);
  const int world = window->stats().lastSceneCalls;
  Picture p = screenshot();
  ASSERT_FALSE(p.rgb.empty());
  EXPECT_FALSE(amber(p.at(onScreen(ring))));
  EXPECT_FALSE(amber(p.at(onScreen(arrow))));

  map->goals = {engine.find("Zone"), engine.find("FarZone")};
  stepFrames(1);
  // Both markers are one draw call.
  EXPECT_EQ(window->stats().lastSceneCalls, world + 1);
  p = screenshot();
  EXPECT_TRUE(amber(p.at(onScreen(ring))));
  EXPECT_TRUE(amber(p.at(onScreen(arrow))));
  EXPECT_TRUE(amber(p.at(onScreen(glm::vec3(-4.f, 2.7f, 3.f)))));
  // The ring is a ring: its middle keeps the floor's colour under a faint glow.
  EXPECT_FALSE(amber(p.at(onScreen(middle))));

  // A camera right over the zone sees no marker in its way.
  SceneObject* eye = engine.find("Camera");
  eye->transform().setPosition({0.3f, 3.f, -1.2f});
  eye->transform().lookAt({0.f, 0.f, 1.5f});
  stepFrames(1);
  EXPECT_EQ(render::markerOpacity({0.f, 0.f, 0.f}, {0.3f, 3.f, -1.2f}), 0.f);
  p = screenshot();
  EXPECT_FALSE(amber(p.at(onScreen({0.f, 0.04f, 0.8f}))));
}

// The minimap without a camera: a near goal pulses where it is; a goal beyond the map's range
// sits on the rim with an arrow pointing on towards it.
TEST_F(PassesTest, TheMinimapShowsAGoalDotAndPinsAFarOneToTheRim) {
  open([this](Scene& s) {
    SceneObject& player = s.createObject("Player");
    SceneObject& near = goalZone(s, "Near", {5.f, 1.f, 0.f});
    SceneObject& far = goalZone(s, "Far", {0.f, 1.f, -100.f});
    SceneObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& map = s.createObject("Map", &canvas);
    UiRect& rect = map.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {1.f, 1.f};
    rect.offsetMin = {-420.f, -520.f};
    rect.offsetMax = {-20.f, -20.f};
    map.addComponent<Image>().color = Color{0.2f, 0.2f, 0.2f, 1.f};
    Minimap& minimap = map.addComponent<Minimap>();
    minimap.target = &player;
    minimap.range = 10.f;
    minimap.goals = {&near, &far};
  });
  if (!window) return;
  const Picture p = screenshot();
  ASSERT_FALSE(p.rgb.empty());
  // A 400 x 500 element 20 pixels from the top right; its picture 3 pixels in. The range
  // reaches 90% of the way to the nearer sides, alike both ways.
  const glm::vec2 centre{1280.f - 220.f, 270.f};
  const float reach = 0.9f * 0.5f * 394.f;
  EXPECT_TRUE(amber(p.at(centre + glm::vec2(0.5f * reach, 0.f))));
  EXPECT_TRUE(amber(p.at(centre + glm::vec2(0.f, reach))));           // south, on the rim
  EXPECT_TRUE(amber(p.at(centre + glm::vec2(0.f, reach + 12.f))));    // its arrow, beyond
  EXPECT_FALSE(amber(p.at(centre + glm::vec2(0.f, 0.7f * reach))));   // not short of the rim
  EXPECT_FALSE(amber(p.at(centre + glm::vec2(-0.5f * reach, 0.f))));  // nothing to the west
}

TEST_F(PassesTest, TheActiveLevelZonesSkyLightSetsTheSkyAndTheLight) {
  open([this](Scene& s) {
    SceneObject& eye = s.createObject("Camera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({0.f, 1.f, 0.f});
    eye.transform().lookAt({0.f, 3.f, 10.f});
    for (const char* name : {"Level1", "Level2"}) {
      SceneObject& zone = s.createObject(name);
      zone.setActive(false);
      SkyLight& sky = zone.addComponent<SkyLight>();
      sky.skyColor = name[5] == '1' ? Color{0.9f, 0.3f, 0.5f, 1.f} : Color{0.2f, 0.2f, 0.6f, 1.f};
    }
  });
  if (!window) return;
  const auto sky = [this] {
    const Picture p = screenshot();
    return p.at({640.f, 40.f});
  };
  // No active zone carries one: daylight.
  const glm::vec3 day = sky();
  EXPECT_NEAR(day.r, 0.62f, 0.02f);
  EXPECT_NEAR(day.b, 0.92f, 0.02f);
  engine.find("Level2")->setActive(true);
  stepFrames(1);
  const glm::vec3 evening = sky();
  EXPECT_NEAR(evening.r, 0.2f, 0.02f);
  EXPECT_NEAR(evening.g, 0.2f, 0.02f);
  EXPECT_NEAR(evening.b, 0.6f, 0.02f);
}

}  // namespace
}  // namespace hs::testing
