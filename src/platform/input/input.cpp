/*
 * Holds the current state of axes, buttons, keys and the pointer, and the presses and releases of
 * the current frame. Setters change held state at once but collect edges as pending; beginFrame()
 * then publishes them for one frame.
 */
#include "platform/input/input.h"

#include <utility>

namespace hs {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.f : it->second;
}

void Input::setAxis(const std::string& name, float value) {
  axes_[name] = value < -1.f ? -1.f : value > 1.f ? 1.f : value;
}

bool Input::button(std::string_view name) const {
  return buttons_.contains(name);
}
bool Input::buttonDown(std::string_view name) const {
  return buttonsDown_.contains(name);
}

void Input::setButton(const std::string& name, bool down) {
  // Only a change from up to down counts, so repeated calls while held add no press. A tap that
  // ends before the next frame still reports its press there, though button() is already false.
  if (down && !buttons_.contains(name)) pendingButtonsDown_.insert(name);
  if (down)
    buttons_.insert(name);
  else
    buttons_.erase(name);
}

bool Input::key(std::string_view name) const {
  return keys_.contains(name);
}
bool Input::keyDown(std::string_view name) const {
  return keysDown_.contains(name);
}
bool Input::keyUp(std::string_view name) const {
  return keysUp_.contains(name);
}

void Input::setKey(const std::string& name, bool down) {
  if (down && !keys_.contains(name)) pendingKeysDown_.insert(name);
  if (!down && keys_.contains(name)) pendingKeysUp_.insert(name);
  if (down)
    keys_.insert(name);
  else
    keys_.erase(name);
}

void Input::setPointer(const glm::vec2& position, bool down) {
  if (down && !pointer_.down) pendingPointerPress_ = true;
  pointer_ = {position, down};
}

void Input::beginFrame() {
  // Skip the work on the common frame where nothing changed.
  if (!buttonsDown_.empty() || !pendingButtonsDown_.empty())
    buttonsDown_.swap(pendingButtonsDown_), pendingButtonsDown_.clear();
  // The swap publishes the pending edges and the clear drops last frame's, so old edges need this
  // even when nothing new came.
  if (!keysDown_.empty() || !pendingKeysDown_.empty())
    keysDown_.swap(pendingKeysDown_), pendingKeysDown_.clear();
  if (!keysUp_.empty() || !pendingKeysUp_.empty())
    keysUp_.swap(pendingKeysUp_), pendingKeysUp_.clear();
  pointerPressed_ = std::exchange(pendingPointerPress_, false);
}

}  // namespace hs
