#pragma once

#include <type_traits>

#include "platform/core/object.h"

namespace hs::render {

// `object.getComponent<T>()` for a final component type, by its type descriptor: the renderer
// asks every object of the world for several types each frame, and a failed dynamic_cast
// walks the type hierarchy (comparing type names across libraries) for every component it
// passes, where an exact type is one pointer compared.
template <class T>
T* componentOf(const SceneObject& object) {
  static_assert(std::is_final_v<T>, "only an exact type can be matched by its descriptor");
  static const TypeDescriptor& type = T::Type();
  return static_cast<T*>(object.getComponent(type));
}

}  // namespace hs::render
