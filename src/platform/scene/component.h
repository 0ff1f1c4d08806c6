#pragma once

#include <functional>
#include <string>

#include "platform/scene/node.h"
#include "platform/scene/routine.h"

namespace flickwell::inline platform {

// Behaviour attached to a node. The device calls the hooks: Wake once when the node is first
// active, Begin once before the first frame, then Frame every frame and PhysicsStep every fixed
// step while the component is enabled and its node active. Shown and Hidden follow enabling.
class Component {
 public:
  using HandleBase = Component;

  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Node& GetNode() const { return *node; }
  Device& GetDevice() const { return node->GetDevice(); }
  template <class T = Component>
  Ref<T> Self() const {
    return Ref<T>(table, key);
  }
  const std::string& Name() const { return node->name; }

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled, and its node active in the hierarchy.
  bool IsActive() const;
  bool HasBegun() const { return begun; }

  // Routines end when this component is destroyed or its node hidden.
  RoutineRun StartRoutine(Routine routine);
  void StopAllRoutines();

  // Delayed and repeated calls, cancelled with the component. Times are scaled seconds.
  void Invoke(std::function<void()> call, float delaySeconds);
  void InvokeRepeating(std::function<void()> call, float delaySeconds, float intervalSeconds);
  void CancelInvokes();

  // Destroys this component at the end of the frame.
  void DestroySelf();

 protected:
  virtual void Wake() {}
  virtual void Begin() {}
  virtual void Frame() {}
  virtual void LateFrame() {}
  virtual void PhysicsStep() {}
  virtual void Shown() {}
  virtual void Hidden() {}
  virtual void Destroyed() {}

 private:
  friend class Device;
  friend class Node;
  friend class SceneTree;

  Node* node = nullptr;
  const HandleTable* table = nullptr;
  HandleTable::Key key;
  bool enabled = true;
  bool woken = false;
  bool begun = false;
  bool shown = false;  // Shown has run and Hidden has not since
  bool destroying = false;
};

}  // namespace flickwell::inline platform
