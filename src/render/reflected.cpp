/*
 * Each typed getter goes through fieldOf and tests the JSON kind before converting, so a missing
 * field, which comes back as null, and a field of another kind both end in the fallback, or in an
 * empty string from stringField.
 */
#include "render/reflected.h"

namespace hs::render {

const Component* componentNamed(const SceneObject& object, std::string_view typeName) {
  for (const auto& c : object.components())
    if (c->type().name == typeName) return c.get();
  return nullptr;
}

json fieldOf(const Component& c, std::string_view field) {
  const FieldInfo* info = c.type().field(field);
  return info ? info->write(fieldOwner(c), noRefs()) : json();
}

float floatField(const Component& c, std::string_view field, float fallback) {
  const json v = fieldOf(c, field);
  return v.is_number() ? v.get<float>() : fallback;
}

bool boolField(const Component& c, std::string_view field, bool fallback) {
  const json v = fieldOf(c, field);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

glm::vec3 vec3Field(const Component& c, std::string_view field, glm::vec3 fallback) {
  const json v = fieldOf(c, field);
  // Three numbers or nothing: [1, 2] and [1, "a", 3] both give the whole fallback, never a mix of
  // the two.
  if (!v.is_array() || v.size() != 3) return fallback;
  for (const json& x : v)
    if (!x.is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

std::string stringField(const Component& c, std::string_view field) {
  const json v = fieldOf(c, field);
  return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace hs::render
