#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/handle.h"

namespace hs {
class Engine;
class SceneObject;
class Component;
class Image;
class Text;
}  // namespace hs

namespace hs::render {

// A rectangle in window pixels, origin at the top left.
struct UiBox {
  glm::vec2 min{0.f}, max{0.f};
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
  }
  glm::vec2 size() const { return max - min; }
};

// One shown interface element, in drawing order. The pointers hold for the frame only.
struct UiElement {
  SceneObject* object = nullptr;
  UiBox box;
  int canvasIndex = 0;  // which canvas, in drawing order
  const Image* image = nullptr;
  const Text* text = nullptr;
  Component* widget = nullptr;  // a Button, Toggle or Slider on the element itself
  // The widget it belongs to: its own, else its nearest ancestor's within the canvas (a
  // button's icon and label belong to the button).
  Component* owner = nullptr;
  bool fillsScreen = false;
  float scale = 1.f;  // of its canvas: window pixels per reference pixel
};

struct UiLayout {
  std::vector<UiElement> elements;
};

// The largest rectangle of `picture`'s proportions that fits in `box`, centred in it: how an
// image that keeps its sprite's aspect is drawn. A picture without a size fills the box.
UiBox fitAspect(UiBox box, glm::vec2 picture);

// Where the joystick's knob is drawn on its base for a stick `value` (-1..1 per axis, y up):
// a disc a little under half the base's shorter side, in the middle at rest, its rim on the
// base's edge at full travel, never beyond it.
UiBox joystickKnob(UiBox base, glm::vec2 value);

// Lays out every enabled canvas of the loaded scenes, lowest sorting order first (scene order
// among equals), each element after its parent. UiRect anchors are fractions of the parent
// with y up; offsets are reference pixels, scaled so that the reference resolution fits the
// window. An element without a UiRect fills its parent, a canvas fills the window.
UiLayout layoutInterface(Engine& engine, glm::vec2 window);

// The widget a press at `point` is for: the topmost element under it that takes the pointer
// (one with an image or a widget) decides, and its nearest Button, Toggle or Slider (on
// itself or an ancestor) gets the press. Null when that element has none: the press is
// blocked there, as a popup's backdrop blocks the buttons beneath it.
Component* widgetAt(const UiLayout& layout, glm::vec2 point);

}  // namespace hs::render
