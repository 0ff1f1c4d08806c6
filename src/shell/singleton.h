#pragma once

#include <mutex>
#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace flickwell::shell {

// The base of a manager found or made on first use. T names itself with `static constexpr const
// char* kTypeName`, which names the object made for it.
template <class T>
class Singleton : public Component {
 public:
  static T* Instance() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!m_Instance) {
      Device& device = Device::Current();
      if (T* existing = device.FindComponent<T>()) {
        device.Log(LogLevel::Error, "Existing!");
        m_Instance = existing;
      } else {
        Node& node = device.CreateNode(std::string(T::kTypeName) + " (Singleton)");
        m_Instance = &node.Add<T>();
        node.KeepAcrossScenes();
      }
    }
    return m_Instance.Get();
  }

 protected:
  static inline std::mutex m_Lock;
  static inline LiveInstance<T> m_Instance;
};

// Marks its object to survive scene loads.
class DontDestroy : public Component {
 protected:
  void Wake() override { GetNode().KeepAcrossScenes(); }
};

}  // namespace flickwell::shell
