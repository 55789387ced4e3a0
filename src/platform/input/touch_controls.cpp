#include "platform/input/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace hs {

void TouchJoystick::Reflect(Reflector<TouchJoystick>& r) {
  r.field("horizontalAxis", &TouchJoystick::horizontalAxis)
      .field("verticalAxis", &TouchJoystick::verticalAxis)
      .field("deadZone", &TouchJoystick::deadZone);
}
HS_DEFINE_COMPONENT(TouchJoystick)

void TouchJoystick::OnEnabled() {
  shown_.emplace_back(this);
}

void TouchJoystick::OnDisabled() {
  std::erase_if(shown_, [this](const Handle<TouchJoystick>& h) { return !h || h.get() == this; });
}

void TouchButton::Reflect(Reflector<TouchButton>& r) {
  r.field("button", &TouchButton::button);
}
HS_DEFINE_COMPONENT(TouchButton)

ScreenRect screenRectOf(const SceneObject& element, glm::vec2 screen) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &element; o; o = o->parent()) chain.push_back(o);
  // Layout runs bottom-up (y up) as anchors are written; flipped to screen rows at the end.
  glm::vec2 min{0.f}, max = screen;
  float scale = 1.f;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const Canvas* canvas = (*it)->getComponent<Canvas>()) {
      const glm::vec2 ref = canvas->referenceResolution;
      if (ref.x > 0.f && ref.y > 0.f) scale = std::min(screen.x / ref.x, screen.y / ref.y);
    }
    if (const UiRect* rect = (*it)->getComponent<UiRect>()) {
      const glm::vec2 size = max - min;
      const glm::vec2 lo = min + rect->anchorMin * size + rect->offsetMin * scale;
      const glm::vec2 hi = min + rect->anchorMax * size + rect->offsetMax * scale;
      min = lo;
      max = hi;
    }
  }
  return {{min.x, screen.y - max.y}, {max.x, screen.y - min.y}};
}

TouchControls* TouchControls::of(Engine& engine) {
  return engine.service<TouchControls>();
}

void TouchControls::install(Engine& engine) {
  if (of(engine)) return;
  TouchControls& controls = engine.provide(std::make_unique<TouchControls>());
  Engine* owner = &engine;
  engine.addSystem(FramePhase::Events, [&controls, owner] { controls.update(*owner); });
}

void TouchControls::update(Engine& engine) {
  updatePointer(engine);
  if (keyboard) updateKeyboard(engine);
}

namespace {

int sortingOrderOf(const SceneObject& element) {
  for (const SceneObject* o = &element; o; o = o->parent())
    if (const Canvas* canvas = o->getComponent<Canvas>()) return canvas->sortingOrder;
  return 0;
}

// A control is usable while it is shown and its canvas draws.
bool usable(const Component& control) {
  if (!control.isActiveAndEnabled()) return false;
  for (const SceneObject* o = &control.object(); o; o = o->parent())
    if (const Canvas* canvas = o->getComponent<Canvas>()) return canvas->enabled();
  return true;
}

}  // namespace

void TouchControls::capture(Engine& engine, glm::vec2 at) {
  // The topmost control under the press takes it.
  const Component* best = nullptr;
  int bestOrder = 0;
  auto consider = [&](const Component& control) {
    if (!usable(control) || !screenRectOf(control.object(), screenSize).contains(at)) return;
    const int order = sortingOrderOf(control.object());
    if (!best || order >= bestOrder) best = &control, bestOrder = order;
  };
  for (TouchJoystick* stick : engine.findComponents<TouchJoystick>(false)) consider(*stick);
  for (TouchButton* button : engine.findComponents<TouchButton>(false)) consider(*button);
  if (!best) return;
  Captured c;
  if (auto* stick = dynamic_cast<const TouchJoystick*>(best))
    c.stick = const_cast<TouchJoystick*>(stick);
  else
    c.button = const_cast<TouchButton*>(dynamic_cast<const TouchButton*>(best));
  captured_ = c;
}

void TouchControls::release(Engine& engine) {
  Input& input = engine.input();
  if (TouchJoystick* stick = captured_->stick.get()) {
    stick->held_ = false;
    stick->value_ = {0.f, 0.f};
    input.setAxis(stick->horizontalAxis, 0.f);
    input.setAxis(stick->verticalAxis, 0.f);
  }
  if (TouchButton* button = captured_->button.get()) {
    button->held_ = false;
    input.setButton(button->button, false);
  }
  captured_.reset();
}

void TouchControls::updatePointer(Engine& engine) {
  Input& input = engine.input();
  const Input::Pointer& pointer = input.pointer();
  if (captured_) {
    const bool gone = !captured_->stick && !captured_->button;
    const Component* control = captured_->stick ? static_cast<Component*>(captured_->stick.get())
                                                : captured_->button.get();
    // Hiding a control under the finger lets go of it.
    if (!pointer.down || gone || !usable(*control)) {
      release(engine);
      return;
    }
  } else if (input.pointerPressed() && pointer.down) {
    capture(engine, pointer.position);
    if (!captured_) return;
  } else {
    return;
  }
  if (TouchJoystick* stick = captured_->stick.get()) {
    const ScreenRect rect = screenRectOf(stick->object(), screenSize);
    const glm::vec2 half = glm::max(rect.size() * 0.5f, glm::vec2(1.f));
    // Screen rows grow downwards; pushing the stick up is forward.
    glm::vec2 v = (pointer.position - rect.center()) / half;
    v.y = -v.y;
    const float length = glm::length(v);
    if (length > 1.f) v /= length;
    if (length < stick->deadZone) v = {0.f, 0.f};
    stick->held_ = true;
    stick->value_ = v;
    input.setAxis(stick->horizontalAxis, v.x);
    input.setAxis(stick->verticalAxis, v.y);
  } else if (TouchButton* button = captured_->button.get()) {
    if (!button->held_) input.setButton(button->button, true);
    button->held_ = true;
  }
}

bool TouchControls::joystickShown() {
  return std::any_of(TouchJoystick::shown_.begin(), TouchJoystick::shown_.end(),
                     [](const Handle<TouchJoystick>& stick) { return stick && usable(*stick); });
}

// A thumb on one stick cannot push it further than its rim, so the keys share one push only
// when a shown stick carries both axes. A car's wheel carries only the sideways one: its
// forward key stands in for a pedal, and steering and throttle go full together.
bool TouchControls::oneStickCarriesBothAxes() {
  return std::any_of(TouchJoystick::shown_.begin(), TouchJoystick::shown_.end(),
                     [](const Handle<TouchJoystick>& stick) {
                       return stick && usable(*stick) && stick->horizontalAxis == "Horizontal" &&
                              stick->verticalAxis == "Vertical";
                     });
}

// A sideways key leans on the stick the way a thumb does: a tap turns her a little and a
// hold reaches the full turn in a quarter of a second. A key is all or nothing, and at once
// it would swing her (and the camera behind her) too far for a tap to aim.
float TouchControls::pushSideways(float now, float wanted, float dt) {
  constexpr float kFirstPush = 0.3f, kPushPerSecond = 2.8f;
  if (wanted == 0.f) return 0.f;
  if (now * wanted <= 0.f) return kFirstPush * wanted;
  return std::clamp(now + wanted * kPushPerSecond * dt, -1.f, 1.f);
}

// The keys stand in for the on-screen controls, so they act only while the joystick is shown:
// a character the game has taken the controls from does not walk, jump or sprint by keyboard.
// Keys held when the joystick goes let go of their axes and buttons.
void TouchControls::updateKeyboard(Engine& engine) {
  Input& input = engine.input();
  const bool shown = joystickShown();
  auto held = [&](const char* a, const char* b) { return shown && (input.key(a) || input.key(b)); };
  const bool right = held("d", "right"), left = held("a", "left");
  const bool up = held("w", "up"), down = held("s", "down");
  const bool anyAxis = right || left || up || down;
  const float side = float(right) - float(left);
  keySide_ = pushSideways(keySide_, side, engine.time().unscaledDeltaTime());
  if (anyAxis) {
    glm::vec2 v{keySide_, float(up) - float(down)};
    const float length = glm::length(v);
    if (length > 1.f && oneStickCarriesBothAxes()) v /= length;
    input.setAxis("Horizontal", v.x);
    input.setAxis("Vertical", v.y);
  } else if (keyAxes_ && !(captured_ && captured_->stick)) {
    input.setAxis("Horizontal", 0.f);
    input.setAxis("Vertical", 0.f);
  }
  keyAxes_ = anyAxis;

  const bool jump = shown && input.key("space");
  if (jump != keyJump_) input.setButton("Jump", jump);
  keyJump_ = jump;
  const bool sprint = held("left shift", "right shift");
  if (sprint != keySprint_) input.setButton("Sprint", sprint);
  keySprint_ = sprint;
}

}  // namespace hs
