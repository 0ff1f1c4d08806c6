#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.h"

namespace flickwell::inline platform {

// Storage that each device has a copy of, reached through the device being stepped. It is how
// the game's static instances and events stay apart when several devices run in one process.
class DeviceLocals {
 public:
  template <class T>
  T& Get(const void* key) {
    auto found = values.find(key);
    if (found == values.end()) found = values.emplace(key, std::make_shared<T>()).first;
    return *static_cast<T*>(found->second.get());
  }

 private:
  std::unordered_map<const void*, std::shared_ptr<void>> values;
};

DeviceLocals& CurrentDeviceLocals();
void ReportCallbackFailure(const char* where, const std::exception_ptr& failure);

template <class T>
class DeviceLocal {
 public:
  T& Get() const { return CurrentDeviceLocals().template Get<T>(this); }
  T* operator->() const { return &Get(); }
  T& operator*() const { return Get(); }
};

// The live instance of a manager on the current device: `static LiveInstance<QuizMngr> Instance;`
// reads as null once its component is destroyed, and using it then throws DeadHandle.
template <class T>
class LiveInstance {
 public:
  T* Get() const { return slot.Get().Get(); }
  T* operator->() const { return slot.Get().operator->(); }
  T& operator*() const { return *slot.Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  LiveInstance& operator=(T* component) {
    slot.Get() = component ? component->template Self<T>() : Ref<T>();
    return *this;
  }
  LiveInstance& operator=(std::nullptr_t) {
    slot.Get() = Ref<T>();
    return *this;
  }

 private:
  DeviceLocal<Ref<T>> slot;
};

// A typed event owned by the class that raises it. Handlers belong to a component and end with it;
// subscribing, raising and destroying during delivery are all safe.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(const Component& owner, Handler handler) const {
    Subscribers().push_back(std::make_shared<Entry>(Entry{owner.Self(), true, std::move(handler)}));
  }
  void Unsubscribe(const Component& owner) const {
    for (auto& entry : Subscribers())
      if (entry->owner == &owner) entry->live = false;
  }
  void Raise(Args... args) const {
    auto snapshot = Subscribers();
    for (auto& entry : snapshot) {
      if (!entry->live || !entry->owner) continue;
      try {
        entry->handler(args...);
      } catch (...) {
        ReportCallbackFailure("an event handler", std::current_exception());
      }
    }
    Prune();
  }
  size_t SubscriberCount() const {
    Prune();
    return Subscribers().size();
  }

 private:
  struct Entry {
    Ref<Component> owner;
    bool live;
    Handler handler;
  };
  std::vector<std::shared_ptr<Entry>>& Subscribers() const { return list.Get(); }
  void Prune() const {
    auto& entries = Subscribers();
    std::erase_if(entries, [](const auto& entry) { return !entry->live || !entry->owner; });
  }
  DeviceLocal<std::vector<std::shared_ptr<Entry>>> list;
};

}  // namespace flickwell::inline platform
