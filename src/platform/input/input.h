#pragma once

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace hs {

// The frame's input: named axes and buttons (the on-screen joystick and buttons, or their
// keyboard equivalents), keyboard keys and one pointer. Changes made between frames (by the
// window, the automation driver or a test) are seen by the next frame.
class Input {
 public:
  float axis(std::string_view name) const;
  void setAxis(const std::string& name, float value);

  bool button(std::string_view name) const;      // held
  bool buttonDown(std::string_view name) const;  // went down this frame
  void setButton(const std::string& name, bool down);

  bool key(std::string_view name) const;      // held
  bool keyDown(std::string_view name) const;  // went down this frame
  bool keyUp(std::string_view name) const;    // released this frame
  void setKey(const std::string& name, bool down);

  struct Pointer {
    glm::vec2 position{0.f};  // screen pixels, origin top left
    bool down = false;
  };
  const Pointer& pointer() const { return pointer_; }
  void setPointer(const glm::vec2& position, bool down);
  bool pointerPressed() const { return pointerPressed_; }  // went down this frame

  // Frame loop: changes since the last frame become this frame's edges.
  void beginFrame();

 private:
  std::map<std::string, float, std::less<>> axes_;
  std::set<std::string, std::less<>> buttons_, buttonsDown_, pendingButtonsDown_;
  std::set<std::string, std::less<>> keys_, keysDown_, keysUp_, pendingKeysDown_, pendingKeysUp_;
  Pointer pointer_;
  bool pointerPressed_ = false, pendingPointerPress_ = false;
};

}  // namespace hs
