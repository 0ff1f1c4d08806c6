#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace flickwell::inline platform {

class Device;

// Thrown when code uses an object or component that has been destroyed. The frame loop catches it
// per callback and per routine, logs it, and goes on with the next one.
class DeadHandle : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Every object and component of a device has a slot here. A slot's generation grows when its
// occupant goes, so an old handle to it can tell that it is dead.
class HandleTable {
 public:
  struct Key {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live occupant
    bool operator==(const Key&) const = default;
  };

  Key Add(void* occupant);
  void Remove(Key key);
  void* Find(Key key) const {
    return key.index < slots.size() && slots[key.index].generation == key.generation ? slots[key.index].occupant
                                                                                     : nullptr;
  }

 private:
  struct Slot {
    uint32_t generation = 0;
    void* occupant = nullptr;
  };
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
};

// A checked reference to an object or component: copying it is cheap, and once its target is
// destroyed it reads as empty, while using it throws DeadHandle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const HandleTable* table, HandleTable::Key key) : table(table), key(key) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : table(other.Table()), key(other.GetKey()) {}

  // Null once the target is gone.
  T* Get() const { return table ? static_cast<T*>(static_cast<typename T::HandleBase*>(table->Find(key))) : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return key == other.key && (key.generation == 0 || table == other.table); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

  const HandleTable* Table() const { return table; }
  HandleTable::Key GetKey() const { return key; }

 private:
  T& Checked() const {
    T* target = Get();
    if (!target) throw DeadHandle(key.generation ? "use of a destroyed object" : "use of an empty reference");
    return *target;
  }

  const HandleTable* table = nullptr;
  HandleTable::Key key;
};

}  // namespace flickwell::inline platform
