/*
 * Carries out the non-template half of reflection: field lists built elsewhere are walked here to
 * read, write, locate and copy values through type-erased owner pointers. Reads return false and
 * put the reason in Diagnostics, while callOperation returns its error as text, empty on success.
 * Components and records share the same FieldInfo callbacks, so the owner pointer passed in must
 * address the very type that the list describes.
 */
#include "platform/core/reflect.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace hs {

// The words include their article because argKindProblem sets them into a sentence: None gives
// "needs no argument", Int gives "needs an int argument".
std::string_view toString(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "a scene object";
  }
  return "no";
}

std::string describeJsonType(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "bool";
  // Must come before is_number(), which is also true for integers: 3 is named "int", 3.0 "float".
  if (value.is_number_integer()) return "int";
  if (value.is_number()) return "float";
  if (value.is_string()) return "string";
  if (value.is_array()) return "array";
  return "object";
}

const RefContext& noRefs() {
  struct NoRefs final : RefContext {
    json write(const SceneObject*) const override { return nullptr; }
    bool read(const json& value, SceneObject*& out, Diagnostics& d) const override {
      // Cleared first, so the caller holds no target even when the read fails; null alone
      // succeeds.
      out = nullptr;
      if (value.is_null()) return true;
      d.error("references cannot be read here");
      return false;
    }
  };
  static const NoRefs refs;
  return refs;
}

void reportMissingComponent(Diagnostics& d, const SceneObject& target,
                            const std::string& typeName) {
  d.error(fmt::format("'{}' has no {}", target.path(), typeName));
}

std::string indexLabel(size_t i) {
  return fmt::format("[{}]", i);
}

bool expectType(bool ok, const json& value, std::string_view expected, Diagnostics& d) {
  if (!ok) d.error("expected " + std::string(expected) + ", found " + describeJsonType(value));
  return ok;
}

// Leaves out untouched on failure: values gather in a local array and are copied only once all of
// them fit. With count 3, [1, 2] and [1, 2, "x"] both fail the type check, while a number outside
// float range gets its own message.
bool readFloats(const json& j, float* out, int count, std::string_view expected, Diagnostics& d) {
  bool ok = j.is_array() && static_cast<int>(j.size()) == count;
  if (ok)
    for (const json& item : j) ok = ok && item.is_number();
  if (!expectType(ok, j, expected, d)) return false;
  // Vectors and colours have at most four: no allocation for each one read.
  std::array<float, 4> read{};
  if (count > static_cast<int>(read.size())) return expectType(false, j, expected, d);
  for (int i = 0; i < count; ++i) {
    const std::optional<float> fit = fittingFloat(j[static_cast<size_t>(i)]);
    if (!fit) {
      d.error(floatRangeProblem(j[static_cast<size_t>(i)]));
      return false;
    }
    read[static_cast<size_t>(i)] = *fit;
  }
  std::copy(read.begin(), read.begin() + count, out);
  return true;
}

std::string argKindProblem(ArgKind kind) {
  return "needs " + std::string(toString(kind)) + " argument";
}

// Keys absent from j leave their fields as they were. A failed read can still have changed the
// owner, since each field that fits is stored at once.
bool readRecordFields(const RecordInfo& info, const json& j, void* owner, const RefContext& refs,
                      Diagnostics& d) {
  if (!expectType(j.is_object(), j, info.name, d)) return false;
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    auto scope = d.at("." + key);
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : info.fields)
      if (f.name == key) field = &f;
    if (!field) {
      d.error("unknown field of " + info.name);
      ok = false;
      continue;
    }
    // The read stands left of && so that it runs even after an earlier failure, and one pass
    // reports every bad field.
    ok = field->read(value, owner, refs, d) && ok;
  }
  return ok;
}

json writeRecordFields(const std::vector<FieldInfo>& fields, const void* owner,
                       const RefContext& refs) {
  json out = json::object();
  for (const FieldInfo& f : fields) out[f.name] = f.write(owner, refs);
  return out;
}

const FieldInfo* TypeDescriptor::field(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeDescriptor::operation(std::string_view operationName) const {
  for (const OperationInfo& o : operations)
    if (o.name == operationName) return &o;
  return nullptr;
}

// An inner result of "" means the field itself is the handle, so only nullopt counts as no match.
// A field "doors" whose third element matches yields "doors" + "[2]".
std::optional<std::string> TypeDescriptor::locate(const void* owner, const void* address) const {
  for (const FieldInfo& f : fields)
    if (auto inner = f.locate(owner, address)) return f.name + *inner;
  return std::nullopt;
}

TypeRegistry& TypeRegistry::shared() {
  static TypeRegistry registry;
  return registry;
}

const TypeDescriptor* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::string callOperation(Component& c, std::string_view operation, const json& arg,
                          const RefContext& refs) {
  const OperationInfo* op = c.type().operation(operation);
  if (!op) return c.type().name + " has no operation '" + std::string(operation) + "'";
  std::string problem = op->call(c, arg, refs);
  if (!problem.empty()) return c.type().name + "." + op->name + " " + problem;
  return {};
}

json dumpFields(const Component& c, const RefContext& refs) {
  json out = writeRecordFields(c.type().fields, fieldOwner(c), refs);
  // Set after the fields, so it replaces a reflected field of the same name.
  out["enabled"] = c.enabled();
  return out;
}

Component* CopyMap::counterpart(Component* original) const {
  SceneObject& object = original->object();
  SceneObject* copy = counterpart(&object);
  // An object that maps to itself was not copied, so the reference stays on the original
  // component.
  if (copy == &object) return original;
  const auto& from = object.components();
  const auto& to = copy->components();
  // Components are paired by position, not type; both bounds are checked, and a copy with too few
  // gives null.
  for (size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i].get() == original) return to[i].get();
  return nullptr;
}

// Both components must have the same type, because from's field list is applied to both owners.
void copyFields(const Component& from, Component& to, const CopyMap& map) {
  to.setEnabled(from.enabled());
  const void* source = fieldOwner(from);
  void* target = fieldOwner(to);
  for (const FieldInfo& f : from.type().fields) f.copy(source, target, map);
}

}  // namespace hs
