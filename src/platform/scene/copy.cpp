#include "platform/scene/copy.h"

#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene.h"

namespace hs {
namespace {

// Copies of objects by their originals; references to anything else stay where they were.
class Copies final : public CopyMap {
 public:
  SceneObject* counterpart(SceneObject* original) const override {
    auto it = copies_.find(original);
    return it == copies_.end() ? original : it->second;
  }
  void add(const SceneObject& original, SceneObject& copy) {
    copies_.emplace(const_cast<SceneObject*>(&original), &copy);
  }
  void reserve(size_t count) { copies_.reserve(count); }

  // Every copy's components, filled in once all copies exist, so references may point anywhere
  // among them.
  void fillComponents() const {
    for (const auto& [original, copy] : copies_) {
      const auto& from = original->components();
      const auto& to = copy->components();
      for (size_t i = 0; i < from.size(); ++i) copyFields(*from[i], *to[i], *this);
    }
  }

 private:
  std::unordered_map<SceneObject*, SceneObject*> copies_;
};

// The object alone: everything but its children and its components' fields.
SceneObject& copyOne(const SceneObject& original, Scene& scene, SceneObject* parent,
                     Copies& copies) {
  SceneObject& copy = scene.createObject(original.name(), parent);
  copy.setTag(original.tag());
  copy.setActive(original.activeSelf());
  copy.transform().setLocalPosition(original.transform().localPosition());
  copy.transform().setLocalRotation(original.transform().localRotation());
  copy.transform().setLocalScale(original.transform().localScale());
  for (const auto& c : original.components()) copy.addComponent(c->type());
  copies.add(original, copy);
  return copy;
}

SceneObject& copyTree(const SceneObject& original, Scene& scene, SceneObject* parent,
                      Copies& copies) {
  SceneObject& copy = copyOne(original, scene, parent, copies);
  for (const Transform* child : original.transform().children())
    copyTree(child->object(), scene, &copy, copies);
  return copy;
}

}  // namespace

SceneObject& Engine::copyObject(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
  Scene& scene = parent ? parent->scene() : (active_ ? *active_ : *persistent_);
  // Build the copy inactive so that no component wakes before its fields are filled in.
  SceneObject& holder = scene.createObject("copy holder");
  holder.setActive(false);
  Copies copies;
  SceneObject& root = copyTree(original, scene, &holder, copies);
  copies.fillComponents();
  root.setParent(parent, false);
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  Lifecycle::destroyNow(holder);
  return root;
}

void copySceneObjects(const Scene& original, Scene& into) {
  Copies copies;
  copies.reserve(original.objects().size());
  // In the original's order, which is the order its objects were made in: lookups by path and
  // the order components first run in follow it. A parent is always made before its children.
  for (const auto& o : original.objects()) {
    SceneObject* parent = o->parent() ? copies.counterpart(o->parent()) : nullptr;
    copyOne(*o, into, parent, copies);
  }
  copies.fillComponents();
}

}  // namespace hs
