#pragma once

#include <cstdint>
#include <vector>

namespace hs {

class Entity;

// Every scene object and component lives in one slot table; a handle names a slot and the
// generation it was issued for, so it reads as empty once its target is destroyed.
class EntityTable {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live entity
    bool operator==(const Id&) const = default;
  };

  static EntityTable& shared();

  Id add(Entity* entity);
  void remove(Id id);
  Entity* find(Id id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.entity : nullptr;
  }

 private:
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Base of scene objects and components: what a handle can point at.
class Entity {
 public:
  Entity() : id_(EntityTable::shared().add(this)) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { EntityTable::shared().remove(id_); }

  EntityTable::Id entityId() const { return id_; }

 private:
  EntityTable::Id id_;
};

// Thrown when a required reference is used while empty. The engine catches it around every
// callback into game code, logs which object, component and field was empty, and goes on.
struct MissingReference {
  const void* handleAddress;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target)
      : id_(target ? static_cast<const Entity*>(target)->entityId() : EntityTable::Id{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
      : Handle(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(EntityTable::shared().find(id_)); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }

  // Use of a required reference: an empty one abandons the current callback.
  T& operator*() const { return require(); }
  T* operator->() const { return &require(); }
  T& require() const {
    T* target = get();
    if (!target) throw MissingReference{this};
    return *target;
  }

  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { id_ = {}; }

 private:
  EntityTable::Id id_;
};

}  // namespace hs
