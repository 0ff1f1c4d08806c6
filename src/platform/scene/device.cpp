/*
 * Owns a tree of nodes with their components, routines, timers and scenes, and advances all of it
 * one frame per call to Step. A new component is woken and shown, waits in pendingBegins, and gets
 * frame and physics calls only after RunBegins has begun it. Hooks may create, hide or destroy
 * anything, so the loops work on copied lists and look at each component again just before calling
 * it. Destruction has two halves: Destroy marks and queues, and FlushDestruction frees late in the
 * frame, when the frame's hooks have returned. Scene changes wait in the same way for
 * LoadPendingScene.
 */
#include "platform/scene/device.h"

#include <algorithm>
#include <cstdio>

namespace flickwell::inline platform {

namespace {
// One per thread, so devices stepped on different threads do not see each other.
thread_local Device* current = nullptr;

// Makes a device current for as long as the object lives and then puts the earlier one back, also
// when an exception passes through. Scopes can nest: if work under device A runs device B, Current
// gives B inside and A again afterwards.
class CurrentDevice {
 public:
  explicit CurrentDevice(Device* device) : previous(current), channel(device->Name()) { current = device; }
  ~CurrentDevice() { current = previous; }

 private:
  Device* previous;
  LogChannel channel;
};

// An exception_ptr cannot be read directly, so it is thrown again here to reach its text.
std::string Describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown exception";
  }
}

// Kept out of line so that both compilers resume through a plain call, never a tail jump.
[[gnu::noinline]] void ResumeHandle(Routine::Handle handle) { handle.resume(); }
}  // namespace

// A started routine and the component it belongs to. Each is held through its own pointer, so a
// reference to one stays good when the list grows. Stopping sets dead; the coroutine frame is
// destroyed by hand in a later sweep.
struct Device::Scheduled {
  Routine::Handle handle;
  Ref<Component> owner;
  bool dead = false;
};

struct Device::Timer {
  Ref<Component> owner;
  std::function<void()> call;
  // In game time, so a slowed or paused timeScale holds the call back as well.
  double due;
  float interval;  // 0: once
  bool dead = false;
};

DeviceLocals& CurrentDeviceLocals() { return Device::Current().Locals(); }

void ReportCallbackFailure(const char* where, const std::exception_ptr& failure) {
  // With no device current on this thread there is no log to write to, and nothing is reported.
  if (Device* device = Device::CurrentOrNull())
    device->Log(LogLevel::Error, std::string("failure in ") + where + ": " + Describe(failure));
}

namespace routine_detail {
double GameTimeNow() { return Device::Current().Time(); }
double RealTimeNow() { return Device::Current().RealTime(); }
}  // namespace routine_detail

Device::Device(DeviceSetup setup) : setup(std::move(setup)) {}

Device::~Device() {
  // Destructors of routine locals and components may ask for the current device, so it is set
  // during teardown too.
  CurrentDevice scope(this);
  // Routine frames go first, since their locals may still refer to components and nodes.
  for (auto& routine : routines)
    if (routine->handle) routine->handle.destroy();
  routines.clear();
  timers.clear();
  // Components go before their nodes, children before parents, without callbacks: the game is over.
  for (auto& node : nodes) node->components.clear();
  nodes.clear();
}

Device& Device::Current() {
  if (!current) throw std::logic_error("no device is being stepped on this thread");
  return *current;
}

Device* Device::CurrentOrNull() { return current; }

// Lets code outside Step act as this device, for instance where it reaches Device::Current.
void Device::Run(const std::function<void()>& work) {
  CurrentDevice scope(this);
  work();
}

void Device::Log(LogLevel level, const std::string& line) const {
  LogChannel channel(setup.name);
  flickwell::Log::Write(level, line);
}

// ---- objects ----

Node& Device::CreateNode(std::string name, Node* parent) {
  nodes.push_back(std::unique_ptr<Node>(new Node(*this, std::move(name))));
  Node& node = *nodes.back();
  node.table = &handles;
  node.key = handles.Add(&node);
  node.sceneGeneration = sceneGeneration;
  node.parent = parent;
  (parent ? parent->children : roots).push_back(&node);
  layoutVersion += 1;
  // During a build nothing wakes here; whoever opened the build activates the finished tree. A
  // node under a hidden parent also waits, until that parent is shown.
  if (!building && node.ActiveInHierarchy()) OnActivated(node);
  return node;
}

Component& Device::AttachComponent(Node& node, std::unique_ptr<Component> component) {
  component->node = &node;
  component->table = &handles;
  component->key = handles.Add(component.get());
  Component& added = *component;
  node.components.push_back(std::move(component));
  // On a node that is already awake the component wakes and is shown inside this call, and begins
  // at the next RunBegins. During a build, or on a hidden node, OnActivated does this later.
  if (!building && node.woken && node.ActiveInHierarchy()) {
    WakeComponent(added);
    if (added.enabled) ShowComponent(added);
    pendingBegins.push_back(added.Self());
  }
  return added;
}

// Marks the whole subtree at once but queues only its top node. Marked objects drop out of
// searches and frame calls straight away, while their memory stays until FlushDestruction, so a
// component can destroy its own node from inside a hook. Null and nodes already marked are
// ignored: after destroying a parent, destroying its child does nothing.
void Device::Destroy(Node* node) {
  if (!node || node->destroying) return;
  std::function<void(Node&)> mark = [&](Node& at) {
    at.destroying = true;
    for (auto& component : at.components) component->destroying = true;
    for (Node* child : at.children) mark(*child);
  };
  mark(*node);
  pendingDestroyNodes.push_back(node);
}

void Device::Destroy(Component* component) {
  if (!component || component->destroying) return;
  component->destroying = true;
  pendingDestroyComponents.push_back(component);
}

// Searches depth first in tree order and returns the first match. A hidden or dying node cuts off
// its whole subtree, even where a child's own active flag is set.
Node* Device::Find(std::string_view name) const {
  std::function<Node*(Node&)> walk = [&](Node& at) -> Node* {
    if (!at.active || at.destroying) return nullptr;
    if (at.name == name) return &at;
    for (Node* child : at.children)
      if (Node* found = walk(*child)) return found;
    return nullptr;
  };
  for (Node* root : roots)
    if (Node* found = walk(*root)) return found;
  return nullptr;
}

std::vector<Node*> Device::FindAllWithTag(std::string_view tag) const {
  std::vector<Node*> found;
  std::function<void(Node&)> walk = [&](Node& at) {
    if (!at.active || at.destroying) return;
    if (at.tag == tag) found.push_back(&at);
    for (Node* child : at.children) walk(*child);
  };
  for (Node* root : roots) walk(*root);
  return found;
}

Node* Device::FindWithTag(std::string_view tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// A name registered twice keeps its place and takes the newer builder.
void Device::RegisterTemplate(std::string name, TemplateBuilder builder) {
  for (auto& entry : templates)
    if (entry.first == name) {
      entry.second = std::move(builder);
      return;
    }
  templates.emplace_back(std::move(name), std::move(builder));
}

bool Device::HasTemplate(std::string_view name) const {
  return std::any_of(templates.begin(), templates.end(), [&](auto& entry) { return entry.first == name; });
}

Node* Device::Instantiate(std::string_view templateName, Node* parent) {
  for (auto& entry : templates) {
    if (entry.first != templateName) continue;
    // The copy is built whole before any of its components wakes, as a scene is.
    building += 1;
    Node* made = nullptr;
    try {
      made = &entry.second(*this, parent);
    } catch (...) {
      // The count has to fall on this path as well, or later nodes would be taken for part of a
      // build and not wake when created.
      building -= 1;
      throw;
    }
    building -= 1;
    if (made->ActiveInHierarchy()) OnActivated(*made);
    return made;
  }
  Log(LogLevel::Error, "no template named " + std::string(templateName));
  return nullptr;
}

// ---- lifecycle ----

template <class F>
void Device::Guard(const char* where, const Component& component, F&& call) {
  // A throwing hook costs only its own call: the failure is logged with the node's name and the
  // caller's loop goes on.
  try {
    call();
  } catch (...) {
    Log(LogLevel::Error,
        std::string(where) + " of " + component.node->name + " failed: " + Describe(std::current_exception()));
  }
}

void Device::WakeComponent(Component& component) {
  if (component.woken || component.destroying) return;
  // Set before the hook runs, so a Wake that hides and shows its own node, or one that throws, is
  // not called again.
  component.woken = true;
  Guard("waking", component, [&] { component.Wake(); });
}

void Device::ShowComponent(Component& component) {
  // The shown flag keeps Shown and Hidden in pairs, however often the node or the component is
  // switched.
  if (component.shown || component.destroying || !component.enabled) return;
  component.shown = true;
  Guard("showing", component, [&] { component.Shown(); });
}

void Device::HideComponent(Component& component) {
  if (!component.shown) return;
  component.shown = false;
  // Hiding ends the routines but not the timers: RunTimers does not ask whether the owner is
  // active, so delayed calls still arrive.
  StopRoutinesOf(component);
  Guard("hiding", component, [&] { component.Hidden(); });
}

void Device::OnActivated(Node& node) {
  // Components are woken object by object in tree order; a hook may hide things again, so each
  // object is checked as it comes.
  std::vector<Node*> order;
  // The nodes are gathered before any hook runs, because a Wake that adds children would change
  // the lists being walked. Nodes added that way are activated by their own creation.
  std::function<void(Node&)> collect = [&](Node& at) {
    if (!at.active) return;
    order.push_back(&at);
    for (Node* child : at.children) collect(*child);
  };
  collect(node);
  for (Node* at : order) {
    if (!at->ActiveInHierarchy() || at->destroying) continue;
    at->woken = true;
    // Copied because a Wake may attach another component and so move the node's own list.
    std::vector<Component*> list;
    for (auto& component : at->components) list.push_back(component.get());
    for (Component* component : list) {
      // Only the first waking queues a Begin. A component hidden before it began is still in
      // pendingBegins and needs no second entry.
      bool first = !component->woken;
      WakeComponent(*component);
      if (at->ActiveInHierarchy()) ShowComponent(*component);
      if (first) pendingBegins.push_back(component->Self());
    }
  }
  layoutVersion += 1;
}

void Device::OnDeactivated(Node& node) {
  std::function<void(Node&)> walk = [&](Node& at) {
    for (auto& component : at.components) HideComponent(*component);
    // A child switched off by itself was hidden earlier, so its branch is passed over.
    for (Node* child : at.children)
      if (child->active) walk(*child);
  };
  walk(node);
  layoutVersion += 1;
}

void Device::RunBegins() {
  // Begin may create further components, so the loop goes on until none is ready; those begin in
  // the same pass. With A active and B hidden, A begins, B is put back, and the loop stops with B
  // still waiting.
  while (!pendingBegins.empty()) {
    auto batch = std::move(pendingBegins);
    pendingBegins.clear();
    for (auto& handle : batch) {
      Component* component = handle.Get();
      if (!component || component->begun || component->destroying || !component->IsActive()) {
        if (component && !component->begun && !component->destroying) pendingBegins.push_back(handle);
        continue;
      }
      component->begun = true;
      Guard("beginning", *component, [&] { component->Begin(); });
    }
    // Components that are still hidden begin when they are first shown.
    bool anyReady = std::any_of(pendingBegins.begin(), pendingBegins.end(), [](auto& handle) {
      Component* component = handle.Get();
      return component && component->IsActive() && !component->begun && !component->destroying;
    });
    // Without this stop, components that stay hidden would be taken out and put back for ever.
    if (!anyReady) break;
  }
  // Entries that were destroyed or have begun are dropped here, so the list holds only those still
  // waiting.
  std::erase_if(pendingBegins, [](auto& handle) {
    Component* component = handle.Get();
    return !component || component->begun || component->destroying;
  });
  if (!sceneStarted) sceneStarted = true;
}

// Gives raw pointers in tree order and does not look at the enabled flag; callers check IsActive
// for themselves.
void Device::CollectComponents(std::vector<Component*>& out) const {
  std::function<void(Node&)> walk = [&](Node& at) {
    if (!at.active || at.destroying) return;
    for (auto& component : at.components) out.push_back(component.get());
    for (Node* child : at.children) walk(*child);
  };
  for (Node* root : roots) walk(*root);
}

void Device::RunFrames(bool late) {
  std::vector<Component*> list;
  CollectComponents(list);
  std::vector<Ref<Component>> handlesOf;
  handlesOf.reserve(list.size());
  // Pointers become handles before the first hook runs; a handle gives null once its key has been
  // removed. Components created during the loop are not in the list and wait for a later pass.
  for (Component* component : list) handlesOf.push_back(component->Self());
  for (auto& handle : handlesOf) {
    Component* component = handle.Get();
    if (!component || component->destroying || !component->begun || !component->IsActive()) continue;
    if (late)
      Guard("late frame", *component, [&] { component->LateFrame(); });
    else
      Guard("frame", *component, [&] { component->Frame(); });
  }
}

void Device::RunPhysicsSteps() {
  physicsAccumulator += deltaTime;
  int steps = 0;
  // Time that does not fill a step is carried over: with a step of 0.02, a frame of 0.05 runs two
  // steps and leaves 0.01 for the next frame.
  while (physicsAccumulator >= kFixedStepSeconds && steps < kMaxStepsPerFrame) {
    physicsAccumulator -= kFixedStepSeconds;
    physicsTime += kFixedStepSeconds;
    steps += 1;
    // The stepper runs before the hooks, so PhysicsStep sees the bodies where this step has put
    // them.
    if (physicsStepper) {
      try {
        physicsStepper(kFixedStepSeconds);
      } catch (...) {
        Log(LogLevel::Error, "physics step failed: " + Describe(std::current_exception()));
      }
    }
    std::vector<Component*> list;
    CollectComponents(list);
    std::vector<Ref<Component>> handlesOf;
    for (Component* component : list) handlesOf.push_back(component->Self());
    for (auto& handle : handlesOf) {
      Component* component = handle.Get();
      if (!component || component->destroying || !component->begun || !component->IsActive()) continue;
      Guard("physics step", *component, [&] { component->PhysicsStep(); });
    }
    // Resumed inside the loop, so a routine waiting for physics advances once per step, not once
    // per frame.
    ResumeRoutines(false, true);
  }
  // Beyond the cap the lost time is dropped, so a stalled frame never snowballs.
  if (steps == kMaxStepsPerFrame && physicsAccumulator > kFixedStepSeconds) physicsAccumulator = 0;
}

void Device::RunTimers() {
  // Fixed before the loop, so a timer added by a call waits for the next frame even if it is
  // already due.
  size_t count = timers.size();
  for (size_t i = 0; i < count; ++i) {
    Timer& timer = *timers[i];
    if (timer.dead) continue;
    Component* owner = timer.owner.Get();
    if (!owner || owner->destroying) {
      timer.dead = true;
      continue;
    }
    if (gameTime < timer.due) continue;
    // The next time counts from the due time, not from now, so lateness does not add up: due at
    // 1.0 with an interval of 0.5 and run at 1.03, it is due again at 1.5. A timer fires at most
    // once a frame, so one that is far behind catches up over the following frames.
    if (timer.interval > 0)
      timer.due += timer.interval;
    else
      timer.dead = true;
    auto call = timer.call;  // the call may add timers and move this one
    Guard("delayed call", *owner, call);
  }
  std::erase_if(timers, [](auto& timer) { return timer->dead; });
}

// Runs the routine to its next wait. A condition that already holds is passed without losing a
// frame, and the limit of 1000 rounds keeps a routine whose conditions keep holding from stalling
// the frame; it then goes on in a later one. The caller destroys the frame when this gives false.
bool Device::Resume(Scheduled& routine) {
  // Returns false once the routine has ended.
  for (int again = 0; again < 1000; ++again) {
    ResumeHandle(routine.handle);
    auto& promise = routine.handle.promise();
    if (routine.handle.done()) {
      // An exception inside the routine does not come out of the resume call; it is kept in the
      // promise and read here.
      if (promise.failure) {
        std::string owner = routine.owner ? routine.owner->GetNode().name : "a destroyed object";
        Log(LogLevel::Error, "routine of " + owner + " failed: " + Describe(promise.failure));
      }
      return false;
    }
    if (promise.wait.kind != RoutineWait::Kind::Condition) return true;
    bool holds = false;
    try {
      holds = promise.wait.condition();
    } catch (...) {
      Log(LogLevel::Error, "routine wait failed: " + Describe(std::current_exception()));
      return false;
    }
    if (!holds) return true;
  }
  return true;
}

// The first stretch of the routine runs inside this call, up to its first wait. One that ends
// there is never put in the device's list, and an invalid routine gives an empty run.
RoutineRun Component::StartRoutine(Routine routine) {
  if (!routine.Valid()) return {};
  Device& device = GetDevice();
  auto scheduled = std::make_unique<Device::Scheduled>();
  scheduled->handle = routine.Release();
  scheduled->owner = Self();
  // Taken out first because the promise lives in the coroutine frame and goes when the handle is
  // destroyed.
  auto state = scheduled->handle.promise().state;
  if (destroying || !IsActive()) {
    // Like a routine of a hidden object: it never runs.
    scheduled->handle.destroy();
    state->finished = state->cancelled = true;
    return {state};
  }
  bool running;
  {
    // The caller may be outside Step, and the routine may need the current device to work out its
    // waits.
    CurrentDevice scope(&device);
    running = device.Resume(*scheduled);
  }
  if (!running) {
    scheduled->handle.destroy();
    state->finished = true;
    return {state};
  }
  device.routines.push_back(std::move(scheduled));
  return {state};
}

// The two flags name the point in the frame: physics alone after each fixed step, endOfFrame alone
// after the late frames, neither after the ordinary frames. A routine moves on only at the point
// its wait asks for.
void Device::ResumeRoutines(bool endOfFrame, bool physics) {
  // Routines started during this pass have already run their first stretch and wait for a later
  // one.
  size_t count = routines.size();
  for (size_t i = 0; i < count; ++i) {
    Scheduled& routine = *routines[i];
    if (routine.dead) continue;
    Component* owner = routine.owner.Get();
    if (!owner || owner->destroying) {
      routine.dead = true;
      continue;
    }
    auto& wait = routine.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame:
        ready = !endOfFrame && !physics;
        break;
      case RoutineWait::Kind::EndOfFrame:
        ready = endOfFrame;
        break;
      case RoutineWait::Kind::PhysicsStep:
        ready = physics;
        break;
      // Seconds follow game time and stretch with timeScale; RealSeconds below run on whatever the
      // scale.
      case RoutineWait::Kind::Seconds:
        ready = !endOfFrame && !physics && gameTime >= wait.until;
        break;
      case RoutineWait::Kind::RealSeconds:
        ready = !endOfFrame && !physics && realTime >= wait.until;
        break;
      case RoutineWait::Kind::Condition:
        if (!endOfFrame && !physics) {
          try {
            ready = wait.condition();
          } catch (...) {
            Log(LogLevel::Error, "routine wait failed: " + Describe(std::current_exception()));
            routine.dead = true;
          }
        }
        break;
    }
    if (!ready || routine.dead) continue;
    if (!Resume(routine)) routine.dead = true;
  }
  // Frames are freed after the loop, when none of these routines is running any more.
  for (auto& routine : routines)
    if (routine->dead && routine->handle) {
      auto state = routine->handle.promise().state;
      state->finished = true;
      routine->handle.destroy();
      routine->handle = {};
    }
  std::erase_if(routines, [](auto& routine) { return routine->dead; });
}

// Only marks, because the caller may be the very routine being stopped, and a coroutine must not
// be destroyed while it runs. The sweeps in ResumeRoutines and FlushDestruction free it.
void Device::StopRoutinesOf(const Component& component) {
  for (auto& routine : routines)
    if (!routine->dead && routine->owner == &component) {
      routine->dead = true;
      routine->handle.promise().state->cancelled = true;
    }
}

void Device::CancelTimersOf(const Component& component) {
  // Only marked, since this may be called from a timer's own call while RunTimers is going through
  // the list by index.
  for (auto& timer : timers)
    if (timer->owner == &component) timer->dead = true;
}

void Component::StopAllRoutines() { GetDevice().StopRoutinesOf(*this); }

// A delay of zero does not call at once: the call comes from the next RunTimers, and from next
// frame's if it was asked for inside a timer.
void Component::Invoke(std::function<void()> call, float delaySeconds) {
  Device& device = GetDevice();
  device.timers.push_back(
      std::make_unique<Device::Timer>(Device::Timer{Self(), std::move(call), device.gameTime + delaySeconds, 0}));
}

void Component::InvokeRepeating(std::function<void()> call, float delaySeconds, float intervalSeconds) {
  Device& device = GetDevice();
  // A zero interval would call every frame for ever; the smallest step is one physics step.
  float interval = std::max(intervalSeconds, Device::kFixedStepSeconds);
  device.timers.push_back(std::make_unique<Device::Timer>(
      Device::Timer{Self(), std::move(call), device.gameTime + delaySeconds, interval}));
}

void Component::CancelInvokes() { GetDevice().CancelTimersOf(*this); }

void Component::DestroySelf() { GetDevice().Destroy(this); }

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  Device& device = GetDevice();
  // On a hidden node, or one not yet woken, only the flag changes; OnActivated acts on it when the
  // node is shown.
  if (!node->woken || !node->ActiveInHierarchy()) return;
  if (value) {
    device.ShowComponent(*this);
    // This can queue a component twice, which does no harm: RunBegins skips the second entry
    // because begun is set by then.
    if (!begun) device.pendingBegins.push_back(Self());
  } else if (shown) {
    // Unlike hiding the node, disabling only the component leaves its routines running.
    shown = false;
    device.Guard("hiding", *this, [&] { Hidden(); });
  }
}

bool Component::IsActive() const { return enabled && !destroying && node->ActiveInHierarchy(); }

// ---- destruction and scenes ----

void Device::DestroyNow(Node& node) {
  // Children first, each component hidden and told, then the handles die.
  while (!node.children.empty()) DestroyNow(*node.children.back());
  for (auto& component : node.components) {
    if (component->shown) {
      component->shown = false;
      StopRoutinesOf(*component);
      Guard("hiding", *component, [&] { component->Hidden(); });
    }
    StopRoutinesOf(*component);
    CancelTimersOf(*component);
    // A component that never woke gets no Destroyed, as it had nothing to undo.
    if (component->woken) Guard("destroying", *component, [&] { component->Destroyed(); });
  }
  // Keys are removed only after every component has been told, so handles between components of
  // this node still work inside Destroyed.
  for (auto& component : node.components) handles.Remove(component->key);
  handles.Remove(node.key);
  // Leaving the parent's list is also what lets the parent's loop over its children come to an
  // end.
  auto& siblings = node.parent ? node.parent->children : roots;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &node), siblings.end());
  auto owned = std::find_if(nodes.begin(), nodes.end(), [&](auto& held) { return held.get() == &node; });
  if (owned != nodes.end()) {
    // Taken out of the list before it is freed, and its components go before the node they point
    // to.
    std::unique_ptr<Node> dying = std::move(*owned);
    nodes.erase(owned);
    dying->components.clear();
  }
}

void Device::FlushDestruction() {
  // Hidden and Destroyed hooks may destroy more, which the next round takes. Whatever is left
  // after 100 rounds stays queued for the next flush.
  for (int round = 0; round < 100 && (!pendingDestroyNodes.empty() || !pendingDestroyComponents.empty()); ++round) {
    auto components = std::move(pendingDestroyComponents);
    pendingDestroyComponents.clear();
    for (Component* component : components) {
      Node& node = *component->node;
      auto owned = std::find_if(node.components.begin(), node.components.end(),
                                [&](auto& held) { return held.get() == component; });
      if (owned == node.components.end() || node.destroying) continue;  // goes with its node
      if (component->shown) {
        component->shown = false;
        Guard("hiding", *component, [&] { component->Hidden(); });
      }
      StopRoutinesOf(*component);
      CancelTimersOf(*component);
      if (component->woken) Guard("destroying", *component, [&] { component->Destroyed(); });
      handles.Remove(component->key);
      std::unique_ptr<Component> dying = std::move(*owned);
      node.components.erase(owned);
    }
    auto doomed = std::move(pendingDestroyNodes);
    pendingDestroyNodes.clear();
    // A node whose ancestor is also doomed goes with that ancestor.
    for (Node* node : doomed) {
      // Only addresses are compared, since the queued pointer may lead to a node that is already
      // freed.
      bool alive = std::any_of(nodes.begin(), nodes.end(), [&](auto& held) { return held.get() == node; });
      if (alive) DestroyNow(*node);
    }
  }
  // Frees the routines stopped above; their state is marked finished first, while the promise
  // still exists.
  std::erase_if(routines, [](auto& routine) {
    if (!routine->dead) return false;
    if (routine->handle) {
      routine->handle.promise().state->finished = true;
      routine->handle.destroy();
    }
    return true;
  });
}

void Device::RegisterScene(std::string name, SceneBuilder builder) {
  // A scene registered again under its name is replaced where it stands, keeping its build index:
  // that is how a test puts a stand-in in place of a real scene.
  for (auto& scene : scenes)
    if (scene.first == name) {
      scene.second = std::move(builder);
      return;
    }
  scenes.emplace_back(std::move(name), std::move(builder));
}

bool Device::LoadScene(std::string_view name) {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].first == name) return LoadScene(static_cast<int>(i));
  Log(LogLevel::Error, "there is no scene named \"" + std::string(name) + "\"; staying in this one");
  return false;
}

// Only notes the request: the current scene lives on to the end of the step. The last valid
// request in a frame wins, and a bad index leaves an earlier one standing.
bool Device::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
    Log(LogLevel::Error, "there is no scene with build index " + std::to_string(buildIndex) + "; staying in this one");
    return false;
  }
  pendingScene = buildIndex;
  return true;
}

const std::string& Device::ActiveSceneName() const {
  // Static, so the returned reference outlives the call when no scene is active.
  static const std::string kNone;
  return activeScene >= 0 ? scenes[activeScene].first : kNone;
}

void Device::LoadPendingScene() {
  if (pendingScene < 0) return;
  int index = pendingScene;
  // Cleared before building, so a scene that asks for another one while being built keeps that
  // request.
  pendingScene = -1;
  // Everything that is not kept goes now, before the new scene is built.
  for (Node* root : std::vector<Node*>(roots))
    if (!root->kept) Destroy(root);
  // The old scene's components get their last hooks here, before the generation and the active
  // scene change.
  FlushDestruction();
  sceneGeneration += 1;
  activeScene = index;
  sceneStarted = false;
  // Kept roots are remembered so that only the new ones are activated below.
  std::vector<Node*> before(roots);
  building += 1;
  try {
    scenes[index].second(*this);
  } catch (...) {
    // A builder that fails does not undo its work: the nodes it made so far stay and are woken.
    Log(LogLevel::Error, "building scene " + scenes[index].first + " failed: " + Describe(std::current_exception()));
  }
  building -= 1;
  // The new scene's components all wake; they all begin before the next frame's first call.
  for (Node* root : std::vector<Node*>(roots))
    if (std::find(before.begin(), before.end(), root) == before.end() && root->ActiveInHierarchy() && !root->destroying)
      OnActivated(*root);
}

void Device::RemoveSystem(DeviceSystem* system) { std::erase(systems, system); }

void Device::Step(double realSeconds) {
  CurrentDevice scope(this);
  // The first step loads the first registered scene unless another was asked for. This happens
  // before time moves, so its components begin within this same frame.
  if (activeScene < 0 && pendingScene < 0 && !scenes.empty()) pendingScene = 0;
  if (pendingScene >= 0 && activeScene < 0) LoadPendingScene();
  realSeconds = std::clamp(realSeconds, 0.0, 1.0);
  realDelta = static_cast<float>(realSeconds);
  realTime += realSeconds;
  // Game time is capped more tightly than real time and then scaled. With a cap of 0.1 and a scale
  // of 0.5, a real 0.3 adds 0.3 to realTime and 0.05 to gameTime.
  deltaTime = std::min(realDelta, kMaxFrameSeconds) * timeScale;
  gameTime += deltaTime;
  frameCount += 1;

  for (DeviceSystem* system : std::vector<DeviceSystem*>(systems)) system->BeforeFrame();
  RunBegins();
  RunPhysicsSteps();
  // Begins run again because physics hooks may have created components that should take part in
  // this frame.
  RunBegins();
  RunTimers();
  RunFrames(false);
  ResumeRoutines(false, false);
  // A component that begins here gets its LateFrame in this frame but its first Frame in the next.
  RunBegins();
  RunFrames(true);
  for (DeviceSystem* system : std::vector<DeviceSystem*>(systems)) system->AfterFrame();
  ResumeRoutines(true, false);
  // The frame's hooks and routines have returned, so what they destroyed can now be freed. The
  // scene change follows, and AtEndOfFrame already sees the new scene.
  FlushDestruction();
  LoadPendingScene();
  for (DeviceSystem* system : std::vector<DeviceSystem*>(systems)) system->AtEndOfFrame();
}

}  // namespace flickwell::inline platform
