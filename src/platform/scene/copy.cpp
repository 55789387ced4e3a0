#include <map>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace hs {
namespace {

// References inside the copied tree move to the copy; references outside stay as they were.
class CopyRefs final : public RefContext {
 public:
  explicit CopyRefs(const std::map<const SceneObject*, SceneObject*>& mapping)
      : mapping_(mapping) {}
  json write(const SceneObject* target) const override {
    return target ? json(reinterpret_cast<uintptr_t>(target)) : json(nullptr);
  }
  bool read(const json& value, SceneObject*& out, Diagnostics&) const override {
    out = value.is_null() ? nullptr : reinterpret_cast<SceneObject*>(value.get<uintptr_t>());
    if (auto it = mapping_.find(out); it != mapping_.end()) out = it->second;
    return true;
  }

 private:
  const std::map<const SceneObject*, SceneObject*>& mapping_;
};

SceneObject& mirror(const SceneObject& original, Scene& scene, SceneObject* parent,
                    std::map<const SceneObject*, SceneObject*>& mapping) {
  SceneObject& copy = scene.createObject(original.name(), parent);
  copy.setTag(original.tag());
  copy.setActive(original.activeSelf());
  copy.transform().setLocalPosition(original.transform().localPosition());
  copy.transform().setLocalRotation(original.transform().localRotation());
  copy.transform().setLocalScale(original.transform().localScale());
  mapping[&original] = &copy;
  for (const Transform* child : original.transform().children())
    mirror(child->object(), scene, &copy, mapping);
  return copy;
}

}  // namespace

SceneObject& Engine::copyObject(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
  Scene& scene = parent ? parent->scene() : (active_ ? *active_ : *persistent_);
  // Build the copy inactive so that no component wakes before its fields are filled in.
  SceneObject& holder = scene.createObject("copy holder");
  holder.setActive(false);
  std::map<const SceneObject*, SceneObject*> mapping;
  SceneObject& root = mirror(original, scene, &holder, mapping);
  const CopyRefs refs(mapping);
  Diagnostics diag;
  for (const auto& [from, to] : mapping) {
    for (const auto& c : from->components()) {
      Component& added = to->addComponent(c->type());
      added.setEnabled(c->enabled());
      const json fields = writeRecordFields(c->type().fields, fieldOwner(*c), refs);
      for (const FieldInfo& f : c->type().fields)
        f.read(fields[f.name], fieldOwner(added), refs, diag);
    }
  }
  root.setParent(parent, false);
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  Lifecycle::destroyNow(holder);
  return root;
}

}  // namespace hs
