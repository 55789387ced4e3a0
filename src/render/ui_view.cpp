/*
 * Turns the active canvases of the loaded scenes into one flat list of window-pixel boxes, and
 * finds the widget under a point in that list. layoutInterface sorts the canvases and runs a Walk
 * down each one's object tree, handing box, scale and owning widget from parent to child. Parents
 * are appended before their children, so later entries lie on top and widgetAt searches from the
 * end.
 */
#include "render/ui_view.h"

#include <algorithm>

#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/widgets.h"
#include "render/component_of.h"

namespace hs::render {

namespace {

Component* widgetOn(const SceneObject& object) {
  for (const auto& c : object.components())
    if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Toggle*>(c.get()) ||
        dynamic_cast<Slider*>(c.get()))
      return c.get();
  return nullptr;
}

// An element's own transform moves its box (local x right and y up, in reference pixels) and
// scales it about its centre, children and text with it: that is how tweens animate it.
UiBox transformed(UiBox box, const Transform& transform, float scale) {
  const glm::vec2 offset =
      glm::vec2(transform.localPosition().x, -transform.localPosition().y) * scale;
  // A negative scale counts as zero, which collapses the box onto its centre instead of swapping
  // min and max. With no offset, a side from 100 to 200 scaled by 0.5 becomes 125 to 175.
  const glm::vec2 stretch = glm::max(glm::vec2(transform.localScale()), glm::vec2(0.f));
  const glm::vec2 centre = box.min + 0.5f * box.size() + offset;
  const glm::vec2 half = 0.5f * box.size() * stretch;
  return {centre - half, centre + half};
}

float textScale(const Transform& transform) {
  const glm::vec3& s = transform.localScale();
  return std::max(0.f, std::min(s.x, s.y));
}

struct Walk {
  UiLayout& layout;
  glm::vec2 window;
  int canvasIndex;

  void visit(SceneObject& object, UiBox parent, bool root, Component* owner, float scale) {
    if (!object.activeInHierarchy()) return;
    // A panel its animator has taken out is neither drawn nor tapped.
    if (const AnimationController* animator = componentOf<AnimationController>(object);
        animator && animator->enabled() && animator->hasParameter("show") &&
        !animator->GetBool("show"))
      return;
    UiBox box = parent;
    if (const UiRect* rect = componentOf<UiRect>(object); rect && !root) {
      // Anchors count from the bottom; window rows from the top.
      const glm::vec2 size = parent.size();
      // The y axis flips here, so anchorMin gives the lower edge, box.max.y. In a parent 600 high
      // at scale 2, both y anchors 0 and offsets 10 and 60 give rows 480 to 580.
      const float bottom = parent.max.y;
      box.min.x = parent.min.x + rect->anchorMin.x * size.x + rect->offsetMin.x * scale;
      box.max.x = parent.min.x + rect->anchorMax.x * size.x + rect->offsetMax.x * scale;
      box.max.y = bottom - (rect->anchorMin.y * size.y + rect->offsetMin.y * scale);
      box.min.y = bottom - (rect->anchorMax.y * size.y + rect->offsetMax.y * scale);
    }
    if (!root) {
      // The element's own position is in its parent's units, so the box is moved with the
      // inherited scale first. Only afterwards does its own scale join the factor used for text
      // and children.
      box = transformed(box, object.transform(), scale);
      scale *= textScale(object.transform());
    }
    UiElement e;
    e.object = &object;
    e.box = box;
    e.canvasIndex = canvasIndex;
    e.scale = scale;
    if (const Image* image = componentOf<Image>(object); image && image->enabled()) e.image = image;
    if (const Text* text = componentOf<Text>(object); text && text->enabled()) e.text = text;
    e.widget = widgetOn(object);
    e.owner = e.widget ? e.widget : owner;
    e.fillsScreen = box.min.x <= 0.5f && box.min.y <= 0.5f && box.max.x >= window.x - 0.5f &&
                    box.max.y >= window.y - 0.5f;
    // An object with none of the three leaves no entry, but its children are still visited with
    // this box.
    if (e.image || e.text || e.widget) layout.elements.push_back(e);
    for (const Transform* child : object.transform().children()) {
      SceneObject& c = child->object();
      if (componentOf<Canvas>(c)) continue;  // a canvas of its own, drawn in its order
      visit(c, box, false, e.owner, scale);
    }
  }
};

}  // namespace

UiLayout layoutInterface(Engine& engine, glm::vec2 window) {
  std::vector<Canvas*> canvases;
  for (Scene* scene : engine.loadedScenes())
    for (const auto& object : scene->objects()) {
      if (!object->activeInHierarchy()) continue;
      if (Canvas* canvas = componentOf<Canvas>(*object); canvas && canvas->isActiveAndEnabled())
        canvases.push_back(canvas);
    }
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });

  UiLayout layout;
  for (size_t i = 0; i < canvases.size(); ++i) {
    const glm::vec2 ref = canvases[i]->referenceResolution;
    // The tighter axis decides: a reference of 800 by 600 in a window of 1600 by 900 gives min(2,
    // 1.5) = 1.5.
    const float scale =
        ref.x > 0.f && ref.y > 0.f ? std::min(window.x / ref.x, window.y / ref.y) : 1.f;
    Walk walk{layout, window, int(i)};
    walk.visit(canvases[i]->object(), {{0.f, 0.f}, window}, true, nullptr, scale);
  }
  return layout;
}

UiBox fitAspect(UiBox box, glm::vec2 picture) {
  const glm::vec2 size = box.size();
  if (picture.x <= 0.f || picture.y <= 0.f || size.x <= 0.f || size.y <= 0.f) return box;
  const float scale = std::min(size.x / picture.x, size.y / picture.y);
  const glm::vec2 fitted = picture * scale, centre = box.min + 0.5f * size;
  return {centre - 0.5f * fitted, centre + 0.5f * fitted};
}

UiBox joystickKnob(UiBox base, glm::vec2 value) {
  const glm::vec2 size = base.size();
  // On a base of 100 by 100 the radius is 22 and the reach 28, so a value of 1 on x puts the
  // centre at 78 and the rim at 100.
  const float radius = 0.22f * std::min(size.x, size.y);
  const glm::vec2 reach = glm::max(0.5f * size - radius, glm::vec2(0.f));
  // Window rows grow downwards.
  const glm::vec2 offset = glm::clamp(value, glm::vec2(-1.f), glm::vec2(1.f)) * glm::vec2(1, -1);
  const glm::vec2 at = base.min + 0.5f * size + offset * reach;
  return {at - radius, at + radius};
}

Component* widgetAt(const UiLayout& layout, glm::vec2 point) {
  // Elements with text alone are passed over, so a press on a label reaches the image or widget
  // beneath. The first match ends the search even if its owner is null.
  for (auto it = layout.elements.rbegin(); it != layout.elements.rend(); ++it)
    if ((it->image || it->widget) && it->box.contains(point)) return it->owner;
  return nullptr;
}

}  // namespace hs::render
