#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/diagnostics.h"
#include "platform/core/numbers.h"
#include "platform/core/object.h"
#include "platform/core/types.h"

// Each component and record class describes its fields and public operations once, in a
// Reflect function; that one list drives scene loading and validation, button bindings,
// delayed calls, the automation driver and debug dumps.

namespace hs {

using json = nlohmann::json;

// How references to scene objects are written and read: as paths in scene files and the
// driver, as a mapping when an object tree is copied.
class RefContext {
 public:
  virtual ~RefContext() = default;
  virtual json write(const SceneObject* target) const = 0;
  // Null reads as an empty reference. A reference that names nothing is an error.
  virtual bool read(const json& value, SceneObject*& out, Diagnostics& diag) const = 0;
};

// For calls that carry no references: every reference reads as an error.
const RefContext& noRefs();

// Where references go when objects are copied: to the copy of an object that was copied along,
// or, for an object outside what was copied, to the object itself. A copy holds the same kinds of
// components as its original, in the same order.
class CopyMap {
 public:
  virtual ~CopyMap() = default;
  virtual SceneObject* counterpart(SceneObject* original) const = 0;
  // The component in the same place on the counterpart of its object.
  Component* counterpart(Component* original) const;
};

template <class T>
struct Reflector;

template <class T>
concept Record = requires(Reflector<T>& r) {
  T::Reflect(r);
}
&&!std::is_base_of_v<Component, T>;

template <class T, class Enable = void>
struct Codec;

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<json(const void* owner, const RefContext&)> write;
  std::function<bool(const json&, void* owner, const RefContext&, Diagnostics&)> read;
  // Where inside this field a given handle lives ("", "[2]", "[2].target"), if it does.
  std::function<std::optional<std::string>(const void* owner, const void* address)> locate;
  // Gives `to`'s field the value of `from`'s, its references moved as `map` says.
  std::function<void(const void* from, void* to, const CopyMap& map)> copy;
};

enum class ArgKind { None, Int, Float, Bool, String, Object };
std::string_view toString(ArgKind kind);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Returns an error text when the argument does not fit; game failures propagate.
  std::function<std::string(Component&, const json& arg, const RefContext&)> call;
};

struct TypeDescriptor {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasFixedStep = false;
  // Checks of a whole component that no single field can make (a table one entry short),
  // run once every field of a read is in place. Empty for most types.
  std::function<void(const Component&, Diagnostics&)> validate;

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view operationName) const;
  std::optional<std::string> locate(const void* owner, const void* address) const;
};

// Record classes nested in components (per-level tables and the like).
struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
};

// A field's value copied: plain values are assigned, references follow the map.
template <class F>
void copyValue(const F& from, F& to, const CopyMap& map) {
  if constexpr (requires { Codec<F>::copy(from, to, map); })
    Codec<F>::copy(from, to, map);
  else
    to = from;
}

template <class T>
struct Reflector {
  std::vector<FieldInfo>* fields;
  std::vector<OperationInfo>* operations = nullptr;
  std::function<void(const Component&, Diagnostics&)>* validate = nullptr;

  template <class F>
  Reflector& field(std::string name, F T::*member) {
    FieldInfo info;
    info.name = name;
    info.typeName = Codec<F>::typeName();
    info.write = [member](const void* owner, const RefContext& refs) {
      return Codec<F>::write(static_cast<const T*>(owner)->*member, refs);
    };
    info.read = [member](const json& value, void* owner, const RefContext& refs, Diagnostics& d) {
      return Codec<F>::read(value, static_cast<T*>(owner)->*member, refs, d);
    };
    info.locate = [member](const void* owner, const void* address) {
      return Codec<F>::locate(static_cast<const T*>(owner)->*member, address);
    };
    info.copy = [member](const void* from, void* to, const CopyMap& map) {
      copyValue(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, map);
    };
    fields->push_back(std::move(info));
    return *this;
  }

  // A field read and written through accessors (a clamped value, a value that saves itself).
  template <class F>
  Reflector& property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
    FieldInfo info;
    info.name = name;
    info.typeName = Codec<F>::typeName();
    info.write = [getter](const void* owner, const RefContext& refs) {
      return Codec<F>::write((static_cast<const T*>(owner)->*getter)(), refs);
    };
    info.read = [setter](const json& value, void* owner, const RefContext& refs, Diagnostics& d) {
      F v{};
      if (!Codec<F>::read(value, v, refs, d)) return false;
      (static_cast<T*>(owner)->*setter)(v);
      return true;
    };
    info.locate = [](const void*, const void*) { return std::optional<std::string>(); };
    info.copy = [getter, setter](const void* from, void* to, const CopyMap& map) {
      F v{};
      copyValue((static_cast<const T*>(from)->*getter)(), v, map);
      (static_cast<T*>(to)->*setter)(v);
    };
    fields->push_back(std::move(info));
    return *this;
  }

  Reflector& op(std::string name, void (T::*method)());
  template <class A>
  Reflector& op(std::string name, void (T::*method)(A));

  // The component's own content check, reported where its fields are.
  Reflector& check(void (T::*method)(Diagnostics&) const) {
    *validate = [method](const Component& c, Diagnostics& d) {
      (static_cast<const T&>(c).*method)(d);
    };
    return *this;
  }
};

// ---- codecs ---------------------------------------------------------------------------------

// "null", "bool", "int", "float", "string", "array" or "object", as errors name what they found.
std::string describeJsonType(const json& value);

bool expectType(bool ok, const json& value, std::string_view expected, Diagnostics& d);

template <class T>
struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
  static std::string typeName() { return "bool"; }
  static json write(bool v, const RefContext&) { return v; }
  static bool read(const json& j, bool& v, const RefContext&, Diagnostics& d) {
    if (!expectType(j.is_boolean(), j, "bool", d)) return false;
    v = j.get<bool>();
    return true;
  }
  static std::optional<std::string> locate(const bool&, const void*) { return std::nullopt; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string typeName() { return "int"; }
  static json write(T v, const RefContext&) { return v; }
  static bool read(const json& j, T& v, const RefContext&, Diagnostics& d) {
    if (!expectType(j.is_number_integer(), j, "int", d)) return false;
    const std::optional<T> fit = fittingInt<T>(j);
    if (!fit) {
      d.error(intRangeProblem<T>(j));
      return false;
    }
    v = *fit;
    return true;
  }
  static std::optional<std::string> locate(const T&, const void*) { return std::nullopt; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string typeName() { return "int (enumeration)"; }
  static json write(T v, const RefContext&) { return static_cast<int>(v); }
  static bool read(const json& j, T& v, const RefContext&, Diagnostics& d) {
    if (!expectType(j.is_number_integer(), j, "int", d)) return false;
    const std::optional<int> fit = fittingInt<int>(j);
    if (!fit) {
      d.error(intRangeProblem<int>(j));
      return false;
    }
    v = static_cast<T>(*fit);
    return true;
  }
  static std::optional<std::string> locate(const T&, const void*) { return std::nullopt; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string typeName() { return "float"; }
  static json write(T v, const RefContext&) { return v; }
  static bool read(const json& j, T& v, const RefContext&, Diagnostics& d) {
    if (!expectType(j.is_number(), j, "float", d)) return false;
    if constexpr (std::is_same_v<T, float>) {
      const std::optional<float> fit = fittingFloat(j);
      if (!fit) {
        d.error(floatRangeProblem(j));
        return false;
      }
      v = *fit;
    } else {
      v = j.get<T>();
    }
    return true;
  }
  static std::optional<std::string> locate(const T&, const void*) { return std::nullopt; }
};

template <>
struct Codec<std::string> {
  static std::string typeName() { return "string"; }
  static json write(const std::string& v, const RefContext&) { return v; }
  static bool read(const json& j, std::string& v, const RefContext&, Diagnostics& d) {
    if (!expectType(j.is_string(), j, "string", d)) return false;
    v = j.get<std::string>();
    return true;
  }
  static std::optional<std::string> locate(const std::string&, const void*) { return std::nullopt; }
};

template <>
struct Codec<json> {
  static std::string typeName() { return "any"; }
  static json write(const json& v, const RefContext&) { return v; }
  static bool read(const json& j, json& v, const RefContext&, Diagnostics&) {
    v = j;
    return true;
  }
  static std::optional<std::string> locate(const json&, const void*) { return std::nullopt; }
};

// "'Path/To/Object' has no Type", when a component reference names an object without one.
void reportMissingComponent(Diagnostics& d, const SceneObject& target, const std::string& typeName);

// "[i]", as an array element is named in diagnostics.
std::string indexLabel(size_t i);

bool readFloats(const json& j, float* out, int count, std::string_view expected, Diagnostics& d);

template <>
struct Codec<glm::vec3> {
  static std::string typeName() { return "vector [x, y, z]"; }
  static json write(const glm::vec3& v, const RefContext&) { return json::array({v.x, v.y, v.z}); }
  static bool read(const json& j, glm::vec3& v, const RefContext&, Diagnostics& d) {
    return readFloats(j, &v.x, 3, typeName(), d);
  }
  static std::optional<std::string> locate(const glm::vec3&, const void*) { return std::nullopt; }
};

template <>
struct Codec<glm::vec2> {
  static std::string typeName() { return "vector [x, y]"; }
  static json write(const glm::vec2& v, const RefContext&) { return json::array({v.x, v.y}); }
  static bool read(const json& j, glm::vec2& v, const RefContext&, Diagnostics& d) {
    return readFloats(j, &v.x, 2, typeName(), d);
  }
  static std::optional<std::string> locate(const glm::vec2&, const void*) { return std::nullopt; }
};

template <>
struct Codec<Color> {
  static std::string typeName() { return "colour [r, g, b, a]"; }
  static json write(const Color& c, const RefContext&) { return json::array({c.r, c.g, c.b, c.a}); }
  static bool read(const json& j, Color& c, const RefContext&, Diagnostics& d) {
    return readFloats(j, &c.r, 4, typeName(), d);
  }
  static std::optional<std::string> locate(const Color&, const void*) { return std::nullopt; }
};

template <class Asset>
requires(std::is_same_v<Asset, Sprite> || std::is_same_v<Asset, AudioClip>) struct Codec<Asset> {
  static std::string typeName() {
    return std::is_same_v<Asset, Sprite> ? "sprite name" : "audio clip name";
  }
  static json write(const Asset& a, const RefContext&) {
    return a.empty() ? json(nullptr) : json(a.name);
  }
  static bool read(const json& j, Asset& a, const RefContext&, Diagnostics& d) {
    if (j.is_null()) {
      a.name.clear();
      return true;
    }
    if (!expectType(j.is_string(), j, typeName(), d)) return false;
    a.name = j.get<std::string>();
    return true;
  }
  static std::optional<std::string> locate(const Asset&, const void*) { return std::nullopt; }
};

template <>
struct Codec<Handle<SceneObject>> {
  static std::string typeName() { return "scene object"; }
  static json write(const Handle<SceneObject>& h, const RefContext& refs) {
    return refs.write(h.get());
  }
  static bool read(const json& j, Handle<SceneObject>& h, const RefContext& refs, Diagnostics& d) {
    SceneObject* target = nullptr;
    if (!refs.read(j, target, d)) return false;
    h = target;
    return true;
  }
  static void copy(const Handle<SceneObject>& from, Handle<SceneObject>& to, const CopyMap& map) {
    SceneObject* target = from.get();
    to = target ? map.counterpart(target) : nullptr;
  }
  static std::optional<std::string> locate(const Handle<SceneObject>& h, const void* address) {
    return static_cast<const void*>(&h) == address ? std::optional<std::string>("") : std::nullopt;
  }
};

// A reference to a component: written as the path of its object; the object must carry one.
template <class C>
requires std::is_base_of_v<Component, C>
struct Codec<Handle<C>> {
  // Not C::Type(): a component may hold a handle to its own type while that type is described.
  static std::string typeName() { return C::kTypeName; }
  static json write(const Handle<C>& h, const RefContext& refs) {
    return refs.write(h ? &h.get()->object() : nullptr);
  }
  static bool read(const json& j, Handle<C>& h, const RefContext& refs, Diagnostics& d) {
    SceneObject* target = nullptr;
    if (!refs.read(j, target, d)) return false;
    if (!target) {
      h.reset();
      return true;
    }
    C* component = target->getComponent<C>();
    if (!component) {
      reportMissingComponent(d, *target, C::Type().name);
      return false;
    }
    h = component;
    return true;
  }
  static void copy(const Handle<C>& from, Handle<C>& to, const CopyMap& map) {
    C* component = from.get();
    to = component ? static_cast<C*>(map.counterpart(component)) : nullptr;
  }
  static std::optional<std::string> locate(const Handle<C>& h, const void* address) {
    return static_cast<const void*>(&h) == address ? std::optional<std::string>("") : std::nullopt;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string typeName() { return "array of " + Codec<T>::typeName(); }
  static json write(const std::vector<T>& v, const RefContext& refs) {
    json out = json::array();
    for (const T& item : v) out.push_back(Codec<T>::write(item, refs));
    return out;
  }
  static bool read(const json& j, std::vector<T>& v, const RefContext& refs, Diagnostics& d) {
    if (!expectType(j.is_array(), j, typeName(), d)) return false;
    std::vector<T> items(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      auto scope = d.at(indexLabel(i));
      ok = Codec<T>::read(j[i], items[i], refs, d) && ok;
    }
    if (ok) v = std::move(items);
    return ok;
  }
  static void copy(const std::vector<T>& from, std::vector<T>& to, const CopyMap& map) {
    std::vector<T> items(from.size());
    for (size_t i = 0; i < from.size(); ++i) copyValue(from[i], items[i], map);
    to = std::move(items);
  }
  static std::optional<std::string> locate(const std::vector<T>& v, const void* address) {
    for (size_t i = 0; i < v.size(); ++i)
      if (auto inner = Codec<T>::locate(v[i], address)) return indexLabel(i) + *inner;
    return std::nullopt;
  }
};

bool readRecordFields(const RecordInfo& info, const json& j, void* owner, const RefContext& refs,
                      Diagnostics& d);
json writeRecordFields(const std::vector<FieldInfo>& fields, const void* owner,
                       const RefContext& refs);

template <Record T>
const RecordInfo& recordInfo() {
  static const RecordInfo info = [] {
    RecordInfo built;
    built.name = T::kRecordName;
    Reflector<T> r{&built.fields};
    T::Reflect(r);
    return built;
  }();
  return info;
}

template <Record T>
struct Codec<T> {
  static std::string typeName() { return recordInfo<T>().name; }
  static json write(const T& v, const RefContext& refs) {
    return writeRecordFields(recordInfo<T>().fields, &v, refs);
  }
  static bool read(const json& j, T& v, const RefContext& refs, Diagnostics& d) {
    return readRecordFields(recordInfo<T>(), j, &v, refs, d);
  }
  static void copy(const T& from, T& to, const CopyMap& map) {
    for (const FieldInfo& f : recordInfo<T>().fields) f.copy(&from, &to, map);
  }
  static std::optional<std::string> locate(const T& v, const void* address) {
    for (const FieldInfo& f : recordInfo<T>().fields)
      if (auto inner = f.locate(&v, address)) return "." + f.name + *inner;
    return std::nullopt;
  }
};

// ---- operations -----------------------------------------------------------------------------

template <class A>
struct ArgCodec;

// Each reads an argument and returns why it does not fit, or empty.
std::string argKindProblem(ArgKind kind);

template <>
struct ArgCodec<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static std::string read(const json& j, int& out, const RefContext&) {
    if (!j.is_number_integer()) return argKindProblem(kind);
    const std::optional<int> fit = fittingInt<int>(j);
    if (!fit) return "argument " + intRangeProblem<int>(j);
    out = *fit;
    return {};
  }
};
template <>
struct ArgCodec<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static std::string read(const json& j, float& out, const RefContext&) {
    if (!j.is_number()) return argKindProblem(kind);
    const std::optional<float> fit = fittingFloat(j);
    if (!fit) return "argument " + floatRangeProblem(j);
    out = *fit;
    return {};
  }
};
template <>
struct ArgCodec<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static std::string read(const json& j, bool& out, const RefContext&) {
    if (!j.is_boolean()) return argKindProblem(kind);
    out = j.get<bool>();
    return {};
  }
};
template <>
struct ArgCodec<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string read(const json& j, std::string& out, const RefContext&) {
    if (!j.is_string()) return argKindProblem(kind);
    out = j.get<std::string>();
    return {};
  }
};
template <>
struct ArgCodec<SceneObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static std::string read(const json& j, SceneObject*& out, const RefContext& refs) {
    Diagnostics d;
    return refs.read(j, out, d) ? std::string() : argKindProblem(kind);
  }
};
template <class E>
requires std::is_enum_v<E>
struct ArgCodec<E> {
  static constexpr ArgKind kind = ArgKind::Int;
  static std::string read(const json& j, E& out, const RefContext& refs) {
    int value = 0;
    std::string problem = ArgCodec<int>::read(j, value, refs);
    if (problem.empty()) out = static_cast<E>(value);
    return problem;
  }
};

template <class T>
Reflector<T>& Reflector<T>::op(std::string name, void (T::*method)()) {
  operations->push_back({std::move(name), ArgKind::None,
                         [method](Component& c, const json& arg, const RefContext&) -> std::string {
                           if (!arg.is_null()) return "takes no argument";
                           (static_cast<T&>(c).*method)();
                           return {};
                         }});
  return *this;
}

template <class T>
template <class A>
Reflector<T>& Reflector<T>::op(std::string name, void (T::*method)(A)) {
  using Arg = std::remove_cvref_t<A>;
  operations->push_back(
      {std::move(name), ArgCodec<Arg>::kind,
       [method](Component& c, const json& arg, const RefContext& refs) -> std::string {
         Arg value{};
         if (std::string problem = ArgCodec<Arg>::read(arg, value, refs); !problem.empty())
           return problem;
         (static_cast<T&>(c).*method)(value);
         return {};
       }});
  return *this;
}

// ---- component descriptors and the registry -------------------------------------------------

template <class T>
TypeDescriptor describeComponent(std::string name) {
  TypeDescriptor d;
  d.name = std::move(name);
  d.create = [] { return std::make_unique<T>(); };
  d.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  d.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  d.hasFixedStep = !std::is_same_v<decltype(&T::FixedStep), void (Component::*)()>;
  Reflector<T> r{&d.fields, &d.operations, &d.validate};
  T::Reflect(r);
  return d;
}

// Every component type content may name.
class TypeRegistry {
 public:
  static TypeRegistry& shared();
  void add(const TypeDescriptor& type) { types_[type.name] = &type; }
  template <class T>
  void add() {
    add(T::Type());
  }
  const TypeDescriptor* find(std::string_view name) const;
  const std::map<std::string, const TypeDescriptor*, std::less<>>& all() const { return types_; }

 private:
  std::map<std::string, const TypeDescriptor*, std::less<>> types_;
};

// The address reflected fields of a component are relative to: its most derived object.
inline const void* fieldOwner(const Component& c) {
  return dynamic_cast<const void*>(&c);
}
inline void* fieldOwner(Component& c) {
  return dynamic_cast<void*>(&c);
}

// Runs a public operation by name on a component: the argument is checked against the
// operation's kind. Returns an error text or empty.
std::string callOperation(Component& c, std::string_view operation, const json& arg,
                          const RefContext& refs);

// Writes every reflected field of a component.
json dumpFields(const Component& c, const RefContext& refs);

// Gives `to` (of the same type) every reflected field and the enabled flag of `from`.
void copyFields(const Component& from, Component& to, const CopyMap& map);

}  // namespace hs

// Declares a component class's descriptor; define it in the .cpp with HS_DEFINE_COMPONENT.
#define HS_COMPONENT(T)                               \
 public:                                              \
  static constexpr const char* kTypeName = #T;        \
  static const ::hs::TypeDescriptor& Type();          \
  const ::hs::TypeDescriptor& type() const override { \
    return Type();                                    \
  }                                                   \
  static void Reflect(::hs::Reflector<T>& r);         \
                                                      \
 private:

#define HS_DEFINE_COMPONENT(T)                                                     \
  const ::hs::TypeDescriptor& T::Type() {                                          \
    static const ::hs::TypeDescriptor descriptor = ::hs::describeComponent<T>(#T); \
    return descriptor;                                                             \
  }

// Declares a record class's field list; give it a name with kRecordName.
#define HS_RECORD(T)                             \
  static constexpr const char* kRecordName = #T; \
  static void Reflect(::hs::Reflector<T>& r);
