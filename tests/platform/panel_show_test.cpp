// Panels that come and go by their animator's "show" bool: a button on a panel that is out
// cannot be tapped.

#include <gtest/gtest.h>

#include "platform/animation/animation_controller.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

class PanelShowTest : public EngineTest {};

TEST_F(PanelShowTest, AButtonTapsOnlyWhileEveryAnimatedPanelAboveItIsIn) {
  SceneObject* panel = nullptr;
  SceneObject* inner = nullptr;
  Button* button = nullptr;
  loadScene([&](Scene& s) {
    SceneObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    panel = &s.createObject("Panel", &canvas);
    inner = &s.createObject("Inner", panel);
    button = &s.createObject("Option", inner).addComponent<Button>();
  });
  EXPECT_TRUE(button->clickable()) << "no animator: in while active";

  AnimationController& slide = panel->addComponent<AnimationController>();
  slide.SetBool("show", false);
  EXPECT_FALSE(button->clickable());
  EXPECT_FALSE(button->click());
  slide.SetBool("show", true);
  EXPECT_TRUE(button->clickable());

  // An animator that has no "show" (a button's own pulse) leaves it in; a disabled one too.
  inner->addComponent<AnimationController>().SetBool("pulse", true);
  EXPECT_TRUE(button->clickable());
  slide.SetBool("show", false);
  slide.setEnabled(false);
  EXPECT_TRUE(button->clickable());
}

}  // namespace
}  // namespace hs::testing
