#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace hs {

class Component;
class Collider;
class Scene;
struct TypeDescriptor;

// A thing in a scene: a name, a tag, an active flag, a transform and an ordered list of
// components. Scenes own their objects; everything else holds a Handle.
class SceneObject final : public Entity {
 public:
  SceneObject(std::string name, Scene& scene);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const {
    return transform_.parent() ? &transform_.parent()->object() : nullptr;
  }
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  Scene& scene() const { return *scene_; }

  // "Root/Child/Leaf" from the scene root down to this object.
  std::string path() const;
  // A descendant by a relative path of child names.
  SceneObject* findChild(std::string_view relativePath) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Lookups skip components that have been removed but not yet swept away.
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  // This object's component, or the nearest one up its parents.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const;
  Component* getComponent(const TypeDescriptor& type) const;

  template <class T>
  T& addComponent() {
    auto owned = std::make_unique<T>();
    T& added = *owned;
    attachComponent(std::move(owned));
    return added;
  }
  Component& addComponent(const TypeDescriptor& type);
  // Takes one component off this object at once: it gets no more updates, trigger events or
  // routines, and its memory goes at the end of the frame (it may be the caller). False if it
  // is not on this object or already removed.
  bool removeComponent(Component& component);

  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class Scene;
  friend class Lifecycle;
  friend class Engine;
  void attachComponent(std::unique_ptr<Component> component);

  std::string name_;
  std::string tag_ = "Untagged";
  Scene* scene_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool beingDestroyed_ = false;
};

// Behaviour attached to a scene object. Override the moments you need; the engine calls them
// in the order the frame loop fixes.
class Component : public Entity {
 public:
  ~Component() override;

  virtual const TypeDescriptor& type() const = 0;

  SceneObject& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  template <class T>
  T* getComponent() const {
    return object_->getComponent<T>();
  }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool removed() const { return removed_; }

  // Timed routines: the first step runs inside the call. Deactivating or destroying the object
  // stops them; disabling this component does not.
  RoutineId startRoutine(Routine routine);
  bool stopRoutine(RoutineId id);
  void stopAllRoutines();
  // Runs the public operation `operation` (no argument) after `seconds` of scaled time. Only the
  // destruction of this component cancels it.
  void invoke(std::string_view operation, float seconds);

  // The moments of a component's life.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStarted() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedStep() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}

 private:
  friend class SceneObject;
  friend class Lifecycle;
  friend class PhaseList;
  friend class Engine;

  SceneObject* object_ = nullptr;
  RoutineLink routines_;
  int updateSlot_ = -1;
  int lateSlot_ = -1;
  int fixedSlot_ = -1;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enabled and active: between OnEnabled and OnDisabled
  bool started_ = false;
  bool queuedToStart_ = false;
  bool removed_ = false;
};

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->removed_) return typed;
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* found = getComponent<T>()) return found;
  for (const Transform* child : transform_.children())
    if (T* found = child->object().getComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o; o = o->parent()) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* found = o->getComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace hs
