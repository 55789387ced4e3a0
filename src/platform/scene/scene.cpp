/*
 * Owns a scene's objects in one flat list, with new and adopted ones at the end; the hierarchy is
 * held apart, in the transforms. An object created under a parent from another scene is handed
 * over to that scene by release and adopt. Path lookups start at the objects without a parent and
 * go down one level at a time.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

Scene::~Scene() {
  // Children before parents is not needed: objects hold no owning pointers to each other.
  for (auto& object : objects_) object->transform_.children_.clear();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(std::move(name), *this));
  SceneObject& created = *objects_.back();
  if (parent) {
    created.transform_.attach(&parent->transform_);
    // Moving the owning pointer leaves the object where it is, so `created` stays valid. The
    // active state is refreshed afterwards, with parent and scene settled.
    if (parent->scene_ != this) parent->scene_->adopt(release(created));
  }
  Lifecycle::refreshActive(created);
  return created;
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> result;
  for (const auto& object : objects_)
    if (!object->parent()) result.push_back(object.get());
  return result;
}

std::vector<SceneObject*> Scene::findAll(std::string_view path) const {
  std::vector<SceneObject*> found;
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  // 'A' and 'A/' both leave this empty and name the root itself.
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& object : objects_) {
    if (object->parent() || object->name() != rootName) continue;
    if (rest.empty()) {
      found.push_back(object.get());
      continue;
    }
    // Several children may share a name: walk every branch that matches.
    std::vector<SceneObject*> frontier{object.get()};
    std::string_view remaining = rest;
    while (!remaining.empty() && !frontier.empty()) {
      const size_t cut = remaining.find('/');
      const std::string_view part = remaining.substr(0, cut);
      std::vector<SceneObject*> next;
      for (SceneObject* at : frontier)
        for (Transform* child : at->transform().children())
          if (child->object().name() == part) next.push_back(&child->object());
      frontier = std::move(next);
      remaining = cut == std::string_view::npos ? std::string_view() : remaining.substr(cut + 1);
    }
    found.insert(found.end(), frontier.begin(), frontier.end());
  }
  return found;
}

SceneObject* Scene::find(std::string_view path) const {
  auto all = findAll(path);
  return all.empty() ? nullptr : all.front();
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  // Later objects move up one place, so the load order of the rest holds.
  objects_.erase(it);
  return owned;
}

// Moves this one object: its children, if any, keep the scene they had.
void Scene::adopt(std::unique_ptr<SceneObject> object) {
  if (!object) return;
  object->scene_ = this;
  objects_.push_back(std::move(object));
}

}  // namespace hs
