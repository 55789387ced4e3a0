/*
 * Gives each entity a slot and recycles freed ones, moving the slot's generation on both when it
 * is filled and when it is emptied, so older ids stop matching.
 */
#include "platform/core/handle.h"

namespace hs {

EntityTable& EntityTable::shared() {
  static EntityTable table;
  return table;
}

EntityTable::Id EntityTable::add(Entity* entity) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.entity = entity;
  // Generation 0 means an empty id, so a wrap past 4294967295 lands on 1.
  if (++slot.generation == 0) slot.generation = 1;
  return {index, slot.generation};
}

void EntityTable::remove(Id id) {
  if (find(id) == nullptr) return;
  Slot& slot = slots_[id.index];
  slot.entity = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // outstanding handles go empty at once
  free_.push_back(id.index);
}

}  // namespace hs
