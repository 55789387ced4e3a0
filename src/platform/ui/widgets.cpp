/*
 * Runs the calls that interface widgets make when they are used, and lists the widgets' fields for
 * reflection. A binding names its component and operation by text, so both are looked up again at
 * each run; checkBinding does the same lookup without calling and returns the first problem as
 * text. Button, Toggle and Slider run the scene's bindings first, then a copy of the listeners
 * added by code, with each call going through the engine's guarded().
 */
#include "platform/ui/widgets.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

void ClickBinding::Reflect(Reflector<ClickBinding>& r) {
  r.field("target", &ClickBinding::target)
      .field("component", &ClickBinding::component)
      .field("method", &ClickBinding::method)
      .field("arg", &ClickBinding::arg);
}

namespace {

// The first component whose type name equals the binding's text wins. Null stands for a missing
// object as well as a missing component, so checkBinding tests the target itself first to tell the
// two apart.
Component* bindingTarget(const ClickBinding& binding) {
  SceneObject* object = binding.target.get();
  if (!object) return nullptr;
  for (const auto& c : object->components())
    if (c->type().name == binding.component) return c.get();
  return nullptr;
}

// Int takes only whole JSON numbers, so 2.0 is refused, while Float takes 2 as well as 2.5. Object
// takes a path, or null for no object.
bool argFits(ArgKind kind, const json& arg) {
  switch (kind) {
    case ArgKind::None:
      return arg.is_null();
    case ArgKind::Int:
      return arg.is_number_integer();
    case ArgKind::Float:
      return arg.is_number();
    case ArgKind::Bool:
      return arg.is_boolean();
    case ArgKind::String:
      return arg.is_string();
    case ArgKind::Object:
      return arg.is_string() || arg.is_null();
  }
  return false;
}

// A binding's argument refers to objects by path across the loaded scenes.
class LoadedScenesRefs final : public RefContext {
 public:
  json write(const SceneObject* target) const override {
    return target ? json(target->path()) : json();
  }
  // Null is a valid reference to nothing and succeeds. A path that finds no object, or a value
  // that is not a string, reports an error and leaves `out` null.
  bool read(const json& value, SceneObject*& out, Diagnostics& d) const override {
    out = nullptr;
    if (value.is_null()) return true;
    if (value.is_string()) out = Engine::current().find(value.get<std::string>());
    if (!out) d.error("no scene object '" + value.dump() + "'");
    return out != nullptr;
  }
};

}  // namespace

std::string checkBinding(const ClickBinding& binding, ArgKind dynamicArg) {
  if (!binding.target) return "binding has no target";
  Component* target = bindingTarget(binding);
  if (!target) return "'" + binding.target->path() + "' has no " + binding.component;
  const OperationInfo* op = target->type().operation(binding.method);
  if (!op) return binding.component + " has no operation '" + binding.method + "'";
  // The widget's own value stands in only when the binding has no argument and the kinds are
  // equal. A null argument with dynamicArg Bool passes for a Bool operation, but for a String one
  // it falls through to argFits, which refuses null.
  const bool usesDynamic =
      binding.arg.is_null() && dynamicArg != ArgKind::None && op->arg == dynamicArg;
  if (!usesDynamic && !argFits(op->arg, binding.arg))
    return binding.component + "." + binding.method + " takes " + std::string(toString(op->arg)) +
           " argument";
  return {};
}

// Bindings run in list order. One without a target is logged and skipped, and a failed call is
// logged too, so the later bindings still get their turn.
void runBindings(const std::vector<ClickBinding>& bindings, const json& dynamicValue) {
  static const LoadedScenesRefs refs;
  for (const ClickBinding& binding : bindings) {
    Component* target = bindingTarget(binding);
    if (!target) {
      Log::error("interface binding to " + binding.component + "." + binding.method +
                 " has no target");
      continue;
    }
    const OperationInfo* op = target->type().operation(binding.method);
    // An argument written in the scene takes precedence over the widget's value: with a dynamic
    // value of true, a binding holding 5 passes 5 and one holding null passes true. An operation
    // without an argument keeps the binding's null.
    const json& arg =
        binding.arg.is_null() && op && op->arg != ArgKind::None ? dynamicValue : binding.arg;
    Engine::current().guarded(target, "click " + binding.method, [&] {
      const std::string problem = callOperation(*target, binding.method, arg, refs);
      if (!problem.empty()) Log::error(problem);
    });
  }
}

void Canvas::Reflect(Reflector<Canvas>& r) {
  r.field("sortingOrder", &Canvas::sortingOrder)
      .field("referenceResolution", &Canvas::referenceResolution);
}
HS_DEFINE_COMPONENT(Canvas)

void UiRect::Reflect(Reflector<UiRect>& r) {
  r.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("offsetMin", &UiRect::offsetMin)
      .field("offsetMax", &UiRect::offsetMax);
}
HS_DEFINE_COMPONENT(UiRect)

void Image::Reflect(Reflector<Image>& r) {
  // fillAmount goes through its setter, so a value of 1.5 is stored as 1; the plain fields are
  // written as they come.
  r.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillMethod", &Image::fillMethod)
      .field("preserveAspect", &Image::preserveAspect)
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}
HS_DEFINE_COMPONENT(Image)

void Text::Reflect(Reflector<Text>& r) {
  r.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment);
}
HS_DEFINE_COMPONENT(Text)

void Button::Reflect(Reflector<Button>& r) {
  r.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}
HS_DEFINE_COMPONENT(Button)

Button::ListenerId Button::addListener(std::function<void()> call) {
  // Ids count up and are not handed out again after a removal, so an old id cannot remove a newer
  // listener.
  const ListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(call));
  return id;
}

bool Button::removeListener(ListenerId id) {
  // False means the id was unknown or already removed. The remaining listeners keep their order.
  return std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; }) > 0;
}

bool Button::click() {
  if (!clickable()) return false;
  // The bindings run before the listeners are copied, so a listener that a binding adds is called
  // in this same tap, while one added by another listener waits for the next.
  runBindings(onClick);
  // A listener may destroy this button's object or change the list: walk a copy, and through
  // a handle, asking before each call whether the listener is still wanted.
  const auto calls = listeners_;
  const Handle<Button> self = this;
  for (const auto& [id, call] : calls) {
    const Button* button = self.get();
    if (!button) break;
    const bool stillListening = std::any_of(button->listeners_.begin(), button->listeners_.end(),
                                            [id](const auto& entry) { return entry.first == id; });
    if (stillListening) Engine::current().guarded(this, "click", call);
  }
  return true;
}

void Toggle::Reflect(Reflector<Toggle>& r) {
  // isOn is set without notifying, so writing it through reflection runs no bindings or listeners.
  r.field("interactable", &Toggle::interactable)
      .property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify)
      .field("onValueChanged", &Toggle::onValueChanged);
}
HS_DEFINE_COMPONENT(Toggle)

void Toggle::setIsOn(bool on) {
  // Setting the same value again does nothing, which also ends the recursion when a listener sets
  // the toggle to the value it has just received.
  if (isOn_ == on) return;
  isOn_ = on;
  runBindings(onValueChanged, on);
  const auto calls = listeners;
  for (const auto& call : calls)
    Engine::current().guarded(this, "value changed", [&] { call(on); });
}

bool Toggle::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  setIsOn(!isOn_);
  return true;
}

void Slider::Reflect(Reflector<Slider>& r) {
  // The value's setter clamps to the range held at that moment, so the limits have to be in place
  // before the value; they are listed ahead of it.
  r.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("interactable", &Slider::interactable)
      .property("value", &Slider::value, &Slider::setValueWithoutNotify)
      .field("onValueChanged", &Slider::onValueChanged);
}
HS_DEFINE_COMPONENT(Slider)

void Slider::setValueWithoutNotify(float value) {
  // std::clamp requires minValue to be no greater than maxValue.
  value_ = std::clamp(value, minValue, maxValue);
}

void Slider::setValue(float value) {
  const float before = value_;
  setValueWithoutNotify(value);
  // The comparison comes after clamping: a slider at 1 in the range 0 to 1 that is set to 5 stays
  // at 1 and calls nothing.
  if (value_ == before) return;
  runBindings(onValueChanged, value_);
  const auto calls = listeners;
  for (const auto& call : calls)
    Engine::current().guarded(this, "value changed", [&] { call(value_); });
}

}  // namespace hs
