#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// A call a widget makes when it is used: a public operation of a component on a scene object,
// with an optional argument. Scene files bind buttons this way.
struct ClickBinding {
  Handle<SceneObject> target;
  std::string component;
  std::string method;
  json arg;  // null: no argument (toggles and sliders pass their value)
  HS_RECORD(ClickBinding)
};

// Checks that a binding names a component on its target and an operation that takes its
// argument. Empty when it does.
std::string checkBinding(const ClickBinding& binding, ArgKind dynamicArg = ArgKind::None);
void runBindings(const std::vector<ClickBinding>& bindings, const json& dynamicValue = nullptr);

// The root of an interface: drawn when enabled, above canvases with lower sorting order.
class Canvas final : public Component {
  HS_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  glm::vec2 referenceResolution{1280.f, 720.f};
};

// Where an interface element sits inside its parent element: anchors as fractions of the
// parent, offsets in reference pixels.
class UiRect final : public Component {
  HS_COMPONENT(UiRect)
 public:
  glm::vec2 anchorMin{0.f};
  glm::vec2 anchorMax{1.f};
  glm::vec2 offsetMin{0.f};
  glm::vec2 offsetMax{0.f};
};

enum class FillMethod { None = 0, Horizontal = 1, Radial = 2 };

class Image final : public Component {
  HS_COMPONENT(Image)
 public:
  Sprite sprite;
  Color color;
  FillMethod fillMethod = FillMethod::None;
  // The sprite keeps its own proportions, as large as fits and centred in the rectangle,
  // instead of being stretched to it (icons in rectangles of another shape).
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount) {
    fillAmount_ = amount < 0.f ? 0.f : amount > 1.f ? 1.f : amount;
  }

 private:
  float fillAmount_ = 1.f;
};

class Text final : public Component {
  HS_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 28;
  Color color{0.1f, 0.1f, 0.12f, 1.f};
  int alignment = 4;  // 0..8 as a 3x3 grid from the top left; 4 is centred
};

class Button final : public Component {
  HS_COMPONENT(Button)
 public:
  using ListenerId = uint64_t;

  bool interactable = true;
  std::vector<ClickBinding> onClick;

  // Calls added by code, after the scene's onClick bindings. A listener removed during a tap
  // (by itself or an earlier one) is not called again.
  ListenerId addListener(std::function<void()> call);
  bool removeListener(ListenerId id);
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // A tap: nothing happens unless the button is shown and interactable.
  bool click();
  bool clickable() const { return interactable && isActiveAndEnabled(); }

 private:
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextListener_ = 1;
};

class Toggle final : public Component {
  HS_COMPONENT(Toggle)
 public:
  bool interactable = true;
  std::vector<ClickBinding> onValueChanged;
  std::vector<std::function<void(bool)>> listeners;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  bool click();

 private:
  bool isOn_ = true;
};

class Slider final : public Component {
  HS_COMPONENT(Slider)
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  bool interactable = true;
  std::vector<ClickBinding> onValueChanged;
  std::vector<std::function<void(float)>> listeners;

  float value() const { return value_; }
  void setValue(float value);
  void setValueWithoutNotify(float value);

 private:
  float value_ = 1.f;
};

}  // namespace hs
