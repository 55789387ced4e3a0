/*
 * Implements the tree of scene objects and the components attached to them. Changes to the active
 * flag, parent, component list or enabled flag are made here first and then passed to Lifecycle.
 * Routines and delayed calls go to the current Engine, with each component keeping the link to its
 * own routines.
 */
#include "platform/core/object.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace hs {

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Lifecycle::refreshActive(*this);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  // Refuses a parent that is this object or lies below it, which would close a loop in the tree.
  if (parent == this || (parent && parent->transform_.isChildOf(transform_))) return;
  // The pose has to be read before attach, while the old parent still applies.
  const glm::vec3 position = transform_.position();
  const glm::quat rotation = transform_.rotation();
  transform_.attach(parent ? &parent->transform_ : nullptr);
  if (keepWorldPose) {
    transform_.setPosition(position);
    transform_.setRotation(rotation);
  }
  if (parent && parent->scene_ != scene_) {
    // A child lives in its parent's scene.
    std::vector<SceneObject*> moving{this};
    // The list grows while it is walked, so the loop uses an index; push_back may move the
    // storage. A root with children A and B, and C under A, gives root, A, B, C. The list is
    // complete before the first object changes scene.
    for (size_t i = 0; i < moving.size(); ++i)
      for (Transform* child : moving[i]->transform_.children()) moving.push_back(&child->object());
    for (SceneObject* o : moving) parent->scene_->adopt(o->scene_->release(*o));
  }
  // The new parent may differ in active state from the old one.
  Lifecycle::refreshActive(*this);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
  return p;
}

SceneObject* SceneObject::findChild(std::string_view relativePath) const {
  const SceneObject* at = this;
  // Takes one name per turn: "A/B" looks for A here, then B under A. The first child with a
  // matching name is taken and later namesakes are not tried. An empty path returns this object.
  while (!relativePath.empty() && at) {
    const size_t slash = relativePath.find('/');
    const std::string_view part = relativePath.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const Transform* child : at->transform_.children())
      if (child->object().name_ == part) {
        next = &child->object();
        break;
      }
    at = next;
    relativePath =
        slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

Component* SceneObject::getComponent(const TypeDescriptor& type) const {
  // Compares descriptor addresses, so only the exact type matches; the template version uses
  // dynamic_cast and also finds derived types.
  for (const auto& c : components_)
    if (&c->type() == &type && !c->removed_) return c.get();
  return nullptr;
}

bool SceneObject::removeComponent(Component& component) {
  if (component.object_ != this || component.removed_) return false;
  Lifecycle::remove(component);
  return true;
}

Component& SceneObject::addComponent(const TypeDescriptor& type) {
  auto owned = type.create();
  // The reference is taken before ownership moves; the component itself stays where it is in
  // memory.
  Component& added = *owned;
  attachComponent(std::move(owned));
  return added;
}

void SceneObject::attachComponent(std::unique_ptr<Component> component) {
  // The owner is set before Lifecycle hears of the component, since object() and transform()
  // dereference it.
  component->object_ = this;
  components_.push_back(std::move(component));
  Lifecycle::componentAdded(*components_.back());
}

Component::~Component() {
  // A component may outlive the engine, in which case there is no scheduler left to tell.
  if (Engine::exists()) Engine::current().routines().stopAll(routines_);
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Lifecycle::enabledChanged(*this);
}

RoutineId Component::startRoutine(Routine routine) {
  // A removed component still exists until it is swept away, but gets only an empty id here.
  if (removed_) return {};
  return Engine::current().routines().start(*this, std::move(routine), routines_);
}

bool Component::stopRoutine(RoutineId id) {
  return Engine::current().routines().stop(routines_, id);
}

void Component::stopAllRoutines() {
  Engine::current().routines().stopAll(routines_);
}

void Component::invoke(std::string_view operation, float seconds) {
  // The name is resolved now, so an unknown operation, or one that takes an argument, is logged at
  // the call and nothing is scheduled.
  const OperationInfo* op = type().operation(operation);
  if (!op || op->arg != ArgKind::None) {
    Log::error(type().name + " on '" + object_->path() + "': no operation '" +
               std::string(operation) + "' to call later");
    return;
  }
  Engine::current().invokeLater(*this, *op, seconds);
}

}  // namespace hs
