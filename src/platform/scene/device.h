#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene/component.h"
#include "platform/scene/device_local.h"
#include "platform/scene/handle.h"
#include "platform/scene/node.h"

namespace flickwell::inline platform {

// A piece of a device that takes part in every frame (input, network, layout, drawing, sound).
// Systems run in the order they were added.
class DeviceSystem {
 public:
  virtual ~DeviceSystem() = default;
  virtual void BeforeFrame() {}   // input and network, before any component runs
  virtual void AfterFrame() {}    // after LateFrame: layout and drawing
  virtual void AtEndOfFrame() {}  // after destruction and scene loads
};

struct DeviceSetup {
  std::string name = "device";  // the log channel of everything the device writes
};

// Everything one running game has: its objects, scenes, clock, routines and per-device state.
// Several devices can run in one process; each is stepped in turn, and while it is stepped it is
// the current device that static instances and events resolve through.
class Device {
 public:
  using SceneBuilder = std::function<void(Device&)>;
  using TemplateBuilder = std::function<Node&(Device&, Node* parent)>;

  explicit Device(DeviceSetup setup = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The device being stepped on this thread; throws when none is.
  static Device& Current();
  static Device* CurrentOrNull();
  // Makes this device current for the duration of `work` (tests, set-up, back ends).
  void Run(const std::function<void()>& work);

  const std::string& Name() const { return setup.name; }
  void Log(LogLevel level, const std::string& line) const;

  // Objects.
  Node& CreateNode(std::string name, Node* parent = nullptr);
  void Destroy(Node* node);
  void Destroy(Component* component);
  // An active object by name anywhere in the loaded scenes, or null.
  Node* Find(std::string_view name) const;
  Node* FindWithTag(std::string_view tag) const;
  std::vector<Node*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const;
  const std::vector<Node*>& Roots() const { return roots; }

  // Templates: named builders of an object tree, copied as often as needed.
  void RegisterTemplate(std::string name, TemplateBuilder builder);
  bool HasTemplate(std::string_view name) const;
  Node* Instantiate(std::string_view templateName, Node* parent = nullptr);

  // Scenes by name, with build indices in order of registration.
  void RegisterScene(std::string name, SceneBuilder builder);
  // The load happens at the end of the frame. A scene that does not exist is logged and refused.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  bool IsLoadingScene() const { return pendingScene >= 0 || !sceneStarted; }
  const std::string& ActiveSceneName() const;
  int ActiveSceneIndex() const { return activeScene; }

  // Time, in seconds. Game time is scaled; real time is not.
  double Time() const { return gameTime; }
  float DeltaTime() const { return deltaTime; }
  double RealTime() const { return realTime; }
  float RealDeltaTime() const { return realDelta; }
  uint64_t FrameCount() const { return frameCount; }
  float timeScale = 1;
  static constexpr float kFixedStepSeconds = 1.f / 120;
  static constexpr int kMaxStepsPerFrame = 12;  // a slow frame catches up this far, no further
  static constexpr float kMaxFrameSeconds = 0.25f;
  double PhysicsTime() const { return physicsTime; }

  // One frame of `realSeconds`.
  void Step(double realSeconds);
  void Quit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }
  // Whether the game can end itself here: a browser's page can't close itself, so a quit control is not shown.
  // The back end sets it before the first scene is made.
  bool canQuit = true;

  void AddSystem(DeviceSystem* system) { systems.push_back(system); }
  void RemoveSystem(DeviceSystem* system);
  // Runs before the components' own physics step, once per fixed step.
  std::function<void(float seconds)> physicsStepper;

  DeviceLocals& Locals() { return locals; }
  // Grows whenever a box, the tree or an object's visibility changes: layout is redone only then.
  uint64_t LayoutVersion() const { return layoutVersion; }
  void MarkLayoutDirty() { layoutVersion += 1; }
  const HandleTable& Handles() const { return handles; }

 private:
  friend class Node;
  friend class Component;
  friend class SceneTree;
  struct Scheduled;
  struct Timer;

  Component& AttachComponent(Node& node, std::unique_ptr<Component> component);
  void OnActivated(Node& node);
  void OnDeactivated(Node& node);
  void WakeComponent(Component& component);
  void ShowComponent(Component& component);
  void HideComponent(Component& component);
  void RunBegins();
  void RunPhysicsSteps();
  void RunTimers();
  void RunFrames(bool late);
  void ResumeRoutines(bool endOfFrame, bool physics);
  bool Resume(Scheduled& routine);
  void StopRoutinesOf(const Component& component);
  void CancelTimersOf(const Component& component);
  void FlushDestruction();
  void DestroyNow(Node& node);
  void LoadPendingScene();
  void CollectComponents(std::vector<Component*>& out) const;
  template <class F>
  void Guard(const char* where, const Component& component, F&& call);

  DeviceSetup setup;
  DeviceLocals locals;
  HandleTable handles;
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<Node*> roots;
  std::vector<Ref<Component>> pendingBegins;
  std::vector<Node*> pendingDestroyNodes;
  std::vector<Component*> pendingDestroyComponents;
  std::vector<std::unique_ptr<Scheduled>> routines;
  std::vector<std::unique_ptr<Timer>> timers;
  std::vector<DeviceSystem*> systems;
  std::vector<std::pair<std::string, SceneBuilder>> scenes;
  std::vector<std::pair<std::string, TemplateBuilder>> templates;
  int activeScene = -1;
  int pendingScene = -1;
  bool sceneStarted = true;
  int building = 0;  // while > 0, new objects do not wake
  int sceneGeneration = 0;
  double gameTime = 0, realTime = 0, physicsTime = 0, physicsAccumulator = 0;
  float deltaTime = 0, realDelta = 0;
  uint64_t frameCount = 0;
  uint64_t layoutVersion = 1;
  bool quitRequested = false;
};

// Adds a component: it wakes at once when the object is active and the scene is not being built.
template <class T, class... Args>
T& Node::Add(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& added = *component;
  Attach(std::move(component));
  return added;
}

template <class T>
T* Node::Get() const {
  for (auto& component : components)
    if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroying) return typed;
  return nullptr;
}

template <class T>
T* Node::GetInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (auto* own = Get<T>()) return own;
  for (Node* child : children)
    if (auto* found = child->GetInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
T* Node::GetInParent() const {
  for (const Node* at = this; at; at = at->parent)
    if (auto* found = at->Get<T>()) return found;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetAllInChildren(bool includeInactive) const {
  std::vector<T*> found;
  std::function<void(const Node&)> walk = [&](const Node& at) {
    if (!includeInactive && !at.active) return;
    for (auto& component : at.components)
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroying) found.push_back(typed);
    for (Node* child : at.children) walk(*child);
  };
  if (includeInactive || ActiveInHierarchy()) walk(*this);
  return found;
}

template <class T>
T* Device::FindComponent(bool includeInactive) const {
  for (Node* root : roots)
    if (auto* found = root->GetInChildren<T>(includeInactive); found && !root->destroying) return found;
  return nullptr;
}

template <class T>
std::vector<T*> Device::FindComponents(bool includeInactive) const {
  std::vector<T*> found;
  for (Node* root : roots) {
    auto more = root->GetAllInChildren<T>(includeInactive);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

}  // namespace flickwell::inline platform
