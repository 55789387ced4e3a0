#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class Engine;

// The on-screen joystick: a drag that starts inside its rectangle is read as the axes
// `horizontalAxis` and `verticalAxis`, -1 to 1, full at the rectangle's edge.
class TouchJoystick final : public Component {
  HS_COMPONENT(TouchJoystick)
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float deadZone = 0.05f;  // fraction of the radius read as rest

  glm::vec2 value() const { return value_; }
  bool held() const { return held_; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class TouchControls;
  glm::vec2 value_{0.f};
  bool held_ = false;
  // The sticks that are shown now, kept by their own enabling so the keyboard need not search.
  static inline std::vector<Handle<TouchJoystick>> shown_;
};

// An on-screen button read as the named button while a press that started on it lasts.
class TouchButton final : public Component {
  HS_COMPONENT(TouchButton)
 public:
  std::string button = "Jump";

  bool held() const { return held_; }

 private:
  friend class TouchControls;
  bool held_ = false;
};

// A screen rectangle in pixels, origin at the top left.
struct ScreenRect {
  glm::vec2 min{0.f}, max{0.f};
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
};
// Where an interface element lies on a screen of `screen` pixels, from the UiRects of it and
// its ancestors; an object without one fills its parent, a root fills the screen.
ScreenRect screenRectOf(const SceneObject& element, glm::vec2 screen);

// Engine service that turns the on-screen controls and, on desktop, the keyboard into the
// axes "Horizontal" and "Vertical" and the buttons "Jump" and "Sprint". It writes an axis or a
// button only while a control or a key drives it (and once more, to rest, when it lets go), so
// values set by the automation driver or a test stand while nobody touches the controls.
class TouchControls {
 public:
  static TouchControls* of(Engine& engine);
  static void install(Engine& engine);

  // The window reports its size; the on-screen controls are laid out on it.
  glm::vec2 screenSize{1280.f, 720.f};
  bool keyboard = true;

  // A press is held on a control: the camera must not read it as a drag.
  bool pointerCaptured() const { return captured_.has_value(); }

  // The frame's events: called once per frame, before fixed steps and updates.
  void update(Engine& engine);

 private:
  struct Captured {
    Handle<TouchJoystick> stick;
    Handle<TouchButton> button;
  };
  void updatePointer(Engine& engine);
  void updateKeyboard(Engine& engine);
  void capture(Engine& engine, glm::vec2 at);
  void release(Engine& engine);
  static bool joystickShown();
  static bool oneStickCarriesBothAxes();

  static float pushSideways(float now, float wanted, float dt);

  std::optional<Captured> captured_;
  float keySide_ = 0.f;  // the sideways keys' push, -1 to 1
  bool keyAxes_ = false;
  bool keyJump_ = false;
  bool keySprint_ = false;
};

}  // namespace hs
