// Interface layout and pointer hit-testing, as the window lays out and presses widgets.

#include <gtest/gtest.h>

#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/physics/colliders.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/ui/widgets.h"
#include "render/draw_list.h"
#include "render/scene_view.h"
#include "render/ui_view.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

using render::layoutInterface;
using render::UiBox;
using render::widgetAt;

SceneObject& element(Scene& s, const std::string& name, SceneObject* parent, glm::vec2 anchorMin,
                     glm::vec2 anchorMax) {
  SceneObject& o = s.createObject(name, parent);
  UiRect& rect = o.addComponent<UiRect>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  return o;
}

SceneObject& canvas(Scene& s, const std::string& name, int order) {
  SceneObject& o = s.createObject(name);
  o.addComponent<Canvas>().sortingOrder = order;
  return o;
}

const render::UiElement* find(const render::UiLayout& layout, const std::string& name) {
  for (const auto& e : layout.elements)
    if (e.object->name() == name) return &e;
  return nullptr;
}

class InterfaceTest : public EngineTest {
 protected:
  // A pause button in the top right corner under a popup canvas with a full-screen backdrop,
  // the popup added to the scene first so that only its sorting order puts it on top.
  InterfaceTest() {
    loadScene([this](Scene& s) {
      SceneObject& popup = canvas(s, "Popup", 50);
      s.createObject("Backdrop", &popup).addComponent<Image>().color = {0, 0, 0, 0.5f};
      SceneObject& main = canvas(s, "Main", 10);
      SceneObject& pause = element(s, "Pause", &main, {0.9f, 0.9f}, {1.f, 1.f});
      pause.getComponent<UiRect>()->offsetMin = {10.f, 0.f};
      pause.addComponent<Image>();
      pause.addComponent<Button>().addListener([this] { ++clicks; });
      s.createObject("Label", &pause).addComponent<Text>().text = "II";
      element(s, "Badge", &main, {0.f, 0.f}, {0.1f, 0.1f}).addComponent<Image>();
    });
  }
  int clicks = 0;
};

TEST_F(InterfaceTest, AnchorsCountFromTheBottomAndOffsetsScaleToFitTheWindow) {
  struct Case {
    glm::vec2 window;
    UiBox pause, badge;
  };
  // 1280x720 is the reference; 640x720 halves the scale (width limits), so the 10 px offset
  // becomes 5 px.
  const Case cases[] = {
      {{1280, 720}, {{1162, 0}, {1280, 72}}, {{0, 648}, {128, 720}}},
      {{640, 720}, {{581, 0}, {640, 72}}, {{0, 648}, {64, 720}}},
  };
  engine.find("Popup")->setActive(false);
  for (const Case& c : cases) {
    const render::UiLayout layout = layoutInterface(engine, c.window);
    const auto* pause = find(layout, "Pause");
    const auto* badge = find(layout, "Badge");
    ASSERT_TRUE(pause && badge);
    for (auto [got, want] : {std::pair{pause->box, c.pause}, std::pair{badge->box, c.badge}}) {
      EXPECT_NEAR(got.min.x, want.min.x, 0.01f);
      EXPECT_NEAR(got.min.y, want.min.y, 0.01f);
      EXPECT_NEAR(got.max.x, want.max.x, 0.01f);
      EXPECT_NEAR(got.max.y, want.max.y, 0.01f);
    }
    // The label has no rectangle of its own: it covers its button.
    EXPECT_EQ(find(layout, "Label")->box.min, pause->box.min);
  }
}

TEST_F(InterfaceTest, AnElementsOwnTransformMovesAndScalesItWithItsChildren) {
  engine.find("Popup")->setActive(false);
  // At half the reference size, 100 reference pixels are 50 window pixels; y is up.
  const glm::vec2 window{640, 360};
  SceneObject& pause = *engine.find("Main/Pause");
  pause.transform().setLocalPosition({-100.f, 20.f, 0.f});
  pause.transform().setLocalScale({0.5f, 0.5f, 1.f});
  const render::UiLayout layout = layoutInterface(engine, window);
  const auto* moved = find(layout, "Pause");
  ASSERT_NE(moved, nullptr);
  // At rest it covers (581, 0)..(640, 36); half its size about a centre 50 left and 10 up.
  EXPECT_NEAR(moved->box.min.x, 610.5f - 50.f - 14.75f, 0.01f);
  EXPECT_NEAR(moved->box.max.x, 610.5f - 50.f + 14.75f, 0.01f);
  EXPECT_NEAR(moved->box.min.y, 18.f - 10.f - 9.f, 0.01f);
  EXPECT_NEAR(moved->box.max.y, 18.f - 10.f + 9.f, 0.01f);
  // The label goes with its button and its text is drawn at half the size.
  EXPECT_EQ(find(layout, "Label")->box.min, moved->box.min);
  EXPECT_NEAR(find(layout, "Label")->scale, 0.25f, 1e-4f);
  EXPECT_EQ(&widgetAt(layout, moved->box.min + 1.f)->object(), &pause);
}

TEST_F(InterfaceTest, CanvasesDrawBySortingOrderAndTheTopmostElementTakesThePress) {
  const glm::vec2 window{1280, 720}, onPause{1200, 30}, elsewhere{600, 400};
  render::UiLayout layout = layoutInterface(engine, window);
  ASSERT_FALSE(layout.elements.empty());
  EXPECT_EQ(layout.elements.back().object->name(), "Backdrop");
  // The popup's backdrop blocks the button under it.
  EXPECT_EQ(widgetAt(layout, onPause), nullptr);

  engine.find("Popup")->setActive(false);
  layout = layoutInterface(engine, window);
  Component* hit = widgetAt(layout, onPause);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(&hit->object(), engine.find("Main/Pause"));
  EXPECT_EQ(widgetAt(layout, elsewhere), nullptr);

  // A disabled canvas is neither drawn nor pressed.
  engine.find("Main")->getComponent<Canvas>()->setEnabled(false);
  layout = layoutInterface(engine, window);
  EXPECT_TRUE(layout.elements.empty());
  EXPECT_EQ(widgetAt(layout, onPause), nullptr);
}

TEST_F(InterfaceTest, APanelItsAnimatorTookOutIsNeitherDrawnNorPressed) {
  const glm::vec2 window{1280, 720}, onPause{1200, 30};
  engine.find("Popup")->setActive(false);
  AnimationController& slide = engine.find("Main")->addComponent<AnimationController>();
  slide.SetBool("show", false);
  const render::UiLayout out = layoutInterface(engine, window);
  EXPECT_EQ(widgetAt(out, onPause), nullptr);
  EXPECT_EQ(find(out, "Pause"), nullptr);
  slide.SetBool("show", true);
  EXPECT_NE(widgetAt(layoutInterface(engine, window), onPause), nullptr);
}

TEST(DrawListTest, StaticShapesShareOneBatchPerShapeTextureAndOpacity) {
  render::DrawList list;
  for (int i = 0; i < 100; ++i) list.add(render::BaseShape::Box, glm::mat4(1.f), {1, 1, 1, 1});
  list.add(render::BaseShape::Box, glm::mat4(1.f), {1, 1, 1, 0.5f});
  list.add(render::BaseShape::Box, glm::mat4(1.f), {1, 1, 1, 1}, "textures/wood");
  list.addCapsule(glm::mat4(1.f), 0.5f, 2.f, {1, 1, 1, 1});
  size_t batches = 0;
  for (const auto& b : list.batches()) batches += b.instances.empty() ? 0 : 1;
  EXPECT_EQ(batches, 5u);  // boxes, see-through boxes, wooden boxes, cylinder, spheres
  EXPECT_EQ(list.instanceCount(), 105u);
  list.clear();
  EXPECT_EQ(list.instanceCount(), 0u);
}

class SceneViewTest : public EngineTest {};

TEST_F(SceneViewTest, MeshesAndSolidCollidersAreDrawnButTriggerZonesAreNot) {
  loadScene([](Scene& s) {
    SceneObject& camera = s.createObject("Camera");
    camera.addComponent<Camera>();
    camera.transform().setLocalPosition({0, 2, -6});
    for (int i = 0; i < 30; ++i) {
      SceneObject& box = s.createObject("Crate" + std::to_string(i));
      box.addComponent<MeshRenderer>().mesh = "box";
      box.transform().setLocalPosition({float(i), 0, 0});
    }
    s.createObject("Wall").addComponent<BoxCollider>();
    s.createObject("Zone").addComponent<BoxCollider>().isTrigger = true;
    s.createObject("Odd").addComponent<MeshRenderer>().mesh = "teapot";
    s.createObject("Vase").addComponent<MeshRenderer>().mesh = "meshes/vase";
  });
  const render::CameraView view = render::findCamera(engine, 16.f / 9.f);
  ASSERT_TRUE(view.found);
  EXPECT_NEAR(view.position.z, -6.f, 1e-5f);

  render::SceneCollector collector;
  collector.ground = false;
  collector.content = folderContentFiles(HEARTHSIDE_CONTENT_DIR);
  render::DrawList list;
  collector.collect(engine, list);
  // 30 crates, the odd mesh drawn as a box, and the solid wall: one batch of 32 boxes; the
  // shipped vase in a batch of its own.
  std::vector<const render::Batch*> drawn;
  for (const auto& b : list.batches())
    if (!b.instances.empty()) drawn.push_back(&b);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->shape, render::BaseShape::Box);
  EXPECT_EQ(drawn[0]->instances.size(), 32u);
  EXPECT_EQ(drawn[1]->mesh, "meshes/vase");
  EXPECT_EQ(drawn[1]->instances.size(), 1u);
  EXPECT_TRUE(Log::contains("no mesh 'teapot'"));
  EXPECT_FALSE(Log::contains("no mesh 'meshes/vase'"));
}

// The highest point of any shape's centre: the top of a figure's head.
float topOf(const render::DrawList& list) {
  float top = -1e9f;
  for (const auto& b : list.batches())
    for (const auto& i : b.instances) top = std::max(top, i.model[3].y);
  return top;
}

TEST_F(SceneViewTest, CharactersAreFiguresPosedByTheirAnimationState) {
  loadScene([](Scene& s) {
    s.createObject("Camera").addComponent<Camera>();
    SceneObject& mom = s.createObject("Mom");
    mom.addComponent<AnimationController>();
    // Her own colliders are part of her figure, not drawn on their own.
    s.createObject("Hand", &mom).addComponent<SphereCollider>();
  });
  render::SceneCollector collector;
  collector.ground = false;
  render::DrawList standing, sitting;
  collector.collect(engine, standing);
  EXPECT_GT(standing.instanceCount(), 15u);
  EXPECT_NEAR(topOf(standing), 1.6f, 0.15f);  // a figure 1.7 m tall

  engine.find("Mom")->getComponent<AnimationController>()->Play("sit");
  stepSeconds(0.5);  // a new pose is blended into, not snapped to
  collector.collect(engine, sitting);
  EXPECT_EQ(sitting.instanceCount(), standing.instanceCount());
  EXPECT_LT(topOf(sitting), topOf(standing) - 0.3f);
}

// Whether the one box of a frame's list was marked as moving.
bool boxMoving(const render::DrawList& list) {
  for (const auto& b : list.batches())
    if (!b.instances.empty() && b.shape == render::BaseShape::Box) return b.moving;
  ADD_FAILURE() << "no box drawn";
  return false;
}

TEST_F(SceneViewTest, WhatTurnsIsMovingUntilItHasStoodStillAWhile) {
  loadScene([](Scene& s) {
    s.createObject("Camera").addComponent<Camera>();
    s.createObject("Sail").addComponent<MeshRenderer>().mesh = "box";
  });
  Transform& sail = engine.find("Sail")->transform();
  render::SceneCollector collector;
  collector.ground = false;
  const auto frame = [&] {
    render::DrawList list;
    collector.collect(engine, list);
    return boxMoving(list);
  };
  EXPECT_FALSE(frame());  // first seen: nothing is known to move
  EXPECT_FALSE(frame());
  sail.rotateInParent({0.f, 0.f, 1.f}, 0.1f);
  EXPECT_TRUE(frame());
  // A picture between frames changes nothing it remembers.
  render::DrawList again;
  collector.collect(engine, again, false);
  EXPECT_TRUE(boxMoving(again));
  int stillFrames = 0;
  while (frame() && stillFrames < 1000) ++stillFrames;
  EXPECT_GT(stillFrames, 10);   // not still for a frame or two between steps of a swing
  EXPECT_LT(stillFrames, 200);  // and back in the kept shadow depth soon after
}

}  // namespace
}  // namespace hs::testing
