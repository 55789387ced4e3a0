#include "platform/scene/copy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene.h"

namespace hs {
namespace {

// Copies of objects by their originals; references to anything else stay where they were. The
// originals are known before the first copy is made, so a sorted table finds them, and the
// copies are filled in the order they were made.
class Copies final : public CopyMap {
 public:
  explicit Copies(std::vector<const SceneObject*> originals) : originals_(std::move(originals)) {
    copies_.resize(originals_.size(), nullptr);
    byAddress_.reserve(originals_.size());
    for (size_t i = 0; i < originals_.size(); ++i) byAddress_.push_back({originals_[i], i});
    std::sort(byAddress_.begin(), byAddress_.end());
  }

  SceneObject* counterpart(SceneObject* original) const override {
    const auto it = std::lower_bound(byAddress_.begin(), byAddress_.end(),
                                     std::pair<const SceneObject*, size_t>(original, 0));
    if (it == byAddress_.end() || it->first != original || !copies_[it->second]) return original;
    return copies_[it->second];
  }
  // The copy of the original at `index`.
  void add(size_t index, SceneObject& copy) { copies_[index] = &copy; }
  SceneObject& at(size_t index) const { return *copies_[index]; }

  // Every copy's components, filled in once all copies exist, so references may point anywhere
  // among them.
  void fillComponents() const {
    for (size_t i = 0; i < originals_.size(); ++i) {
      const auto& from = originals_[i]->components();
      const auto& to = copies_[i]->components();
      for (size_t c = 0; c < from.size(); ++c) copyFields(*from[c], *to[c], *this);
    }
  }

 private:
  std::vector<const SceneObject*> originals_;
  std::vector<SceneObject*> copies_;
  std::vector<std::pair<const SceneObject*, size_t>> byAddress_;
};

// The object alone: everything but its children and its components' fields.
SceneObject& copyOne(const SceneObject& original, Scene& scene, SceneObject* parent) {
  SceneObject& copy = scene.createObject(original.name(), parent);
  copy.setTag(original.tag());
  copy.setActive(original.activeSelf());
  copy.transform().setLocalPosition(original.transform().localPosition());
  copy.transform().setLocalRotation(original.transform().localRotation());
  copy.transform().setLocalScale(original.transform().localScale());
  for (const auto& c : original.components()) copy.addComponent(c->type());
  return copy;
}

// `root` and everything under it, each object before its children and its children in order: the
// order a reading makes them in.
void addTree(const SceneObject& root, std::vector<const SceneObject*>& tree) {
  tree.push_back(&root);
  for (const Transform* child : root.transform().children()) addTree(child->object(), tree);
}

}  // namespace

SceneObject& Engine::copyObject(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
  Scene& scene = parent ? parent->scene() : (active_ ? *active_ : *persistent_);
  // Build the copy inactive so that no component wakes before its fields are filled in.
  SceneObject& holder = scene.createObject("copy holder");
  holder.setActive(false);
  std::vector<const SceneObject*> tree;
  addTree(original, tree);
  Copies copies(tree);
  for (size_t i = 0; i < tree.size(); ++i) {
    SceneObject* parent = i == 0 ? &holder : copies.counterpart(tree[i]->parent());
    copies.add(i, copyOne(*tree[i], scene, parent));
  }
  copies.fillComponents();
  SceneObject& root = copies.at(0);
  root.setParent(parent, false);
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  Lifecycle::destroyNow(holder);
  return root;
}

void copySceneObjects(const Scene& original, Scene& into) {
  std::vector<const SceneObject*> objects;
  objects.reserve(original.objects().size());
  for (const auto& o : original.objects()) objects.push_back(o.get());
  Copies copies(objects);
  // In the original's order, which is the order its objects were made in: lookups by path and
  // the order components first run in follow it. A parent is always made before its children.
  for (size_t i = 0; i < objects.size(); ++i) {
    SceneObject* parent = objects[i]->parent() ? copies.counterpart(objects[i]->parent()) : nullptr;
    copies.add(i, copyOne(*objects[i], into, parent));
  }
  copies.fillComponents();
}

}  // namespace hs
