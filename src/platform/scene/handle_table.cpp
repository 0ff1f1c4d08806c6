/*
 * Gives each occupant a slot, reusing the most recently freed one first, under a new generation.
 */
#include "platform/scene/handle.h"

namespace flickwell::inline platform {

HandleTable::Key HandleTable::Add(void* occupant) {
  uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  Slot& slot = slots[index];
  // A new slot's first key has generation 1; removal makes it 2, and reuse hands out 3.
  slot.generation += 1;
  if (slot.generation == 0) slot.generation = 1;  // 0 is the empty handle's
  slot.occupant = occupant;
  return {index, slot.generation};
}

void HandleTable::Remove(Key key) {
  // A repeated removal stops here, so no index is freed twice.
  if (key.index >= slots.size() || slots[key.index].generation != key.generation) return;
  slots[key.index].occupant = nullptr;
  slots[key.index].generation += 1;
  if (slots[key.index].generation == 0) slots[key.index].generation = 1;
  freeSlots.push_back(key.index);
}

}  // namespace flickwell::inline platform
