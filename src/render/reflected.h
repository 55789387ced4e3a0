#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/core/reflect.h"

namespace hs::render {

// The renderer reads game and engine components it does not link against (colliders, the
// characters' controllers) by their reflected type and field names, so that it depends on the
// scene's vocabulary only, never on those classes.

// The first component of the type named `typeName` on `object`, or null.
const Component* componentNamed(const SceneObject& object, std::string_view typeName);

// A reflected field as it would be written to a scene file; null if there is none.
json fieldOf(const Component& c, std::string_view field);

float floatField(const Component& c, std::string_view field, float fallback);
bool boolField(const Component& c, std::string_view field, bool fallback);
glm::vec3 vec3Field(const Component& c, std::string_view field, glm::vec3 fallback);
std::string stringField(const Component& c, std::string_view field);

}  // namespace hs::render
