/*
 * Ties each device's physics world to the components that stand for its bodies. The first request
 * for a world hooks a step into the device's stepper. That step brings moved nodes and remote
 * poses into the world, advances it, writes the results back to the nodes and then tells listeners
 * what met. Events and queries get from a body to its component through the tag kept as the body's
 * user data, which finds nothing once the component has gone.
 */
#include <exception>

#include "platform/body.h"
#include "platform/body/bodies_state.h"

namespace flickwell::inline platform {

namespace {
// Its address is the key of each device's bodies among the device's locals.
const char kBodiesKey = 0;

// Listeners are gathered first: one of them may add components to the node while it is told.
template <class Tell>
void TellListeners(Node& node, Tell tell) {
  // Held as Refs and looked up again below, because a listener told earlier may remove or disable
  // a later one, which is then skipped.
  std::vector<Ref<Component>> listeners;
  for (const auto& component : node.Components())
    if (dynamic_cast<BodyListener*>(component.get())) listeners.push_back(component->Self());
  for (const Ref<Component>& listener : listeners) {
    Component* component = listener.Get();
    if (!component || !component->IsActive()) continue;
    // Caught one listener at a time, so a failure is reported and the remaining listeners still
    // hear of the event.
    try {
      tell(*dynamic_cast<BodyListener*>(component));
    } catch (...) {
      ReportCallbackFailure("a body listener", std::current_exception());
    }
  }
}

void TellTrigger(BodyListener& listener, TriggerEvent::Phase phase, Body& other) {
  switch (phase) {
    case TriggerEvent::Phase::Enter:
      listener.OnTriggerEnter(other);
      break;
    case TriggerEvent::Phase::Stay:
      listener.OnTriggerStay(other);
      break;
    case TriggerEvent::Phase::Exit:
      listener.OnTriggerExit(other);
      break;
  }
}

// Swaps the two sides and flips the normal: one of (1, 0) from a to b becomes (-1, 0) from b to a.
// Point and impact speed are the same for both.
CollisionEvent TurnedAround(const CollisionEvent& event) {
  return {event.b, event.a, event.bData, event.aData, event.point, -event.normal, event.impactSpeed};
}
}  // namespace

Bodies::State& Bodies::StateOf(Device& device) { return device.Locals().Get<State>(&kBodiesKey); }

PhysicsWorld& Bodies::World(Device& device) {
  State& state = StateOf(device);
  if (!state.world) {
    state.world = std::make_unique<PhysicsWorld>();
    // Whatever stepped this device's physics before goes on doing so, first.
    auto before = std::move(device.physicsStepper);
    Device* stepped = &device;
    device.physicsStepper = [before, stepped](float seconds) {
      if (before) before(seconds);
      Step(*stepped, seconds);
    };
  }
  return *state.world;
}

Body* Bodies::Of(Device& device, BodyId body) {
  State& state = StateOf(device);
  // The body must be alive before its user data is read, so an old id gives null here.
  if (!state.world || !state.world->IsAlive(body)) return nullptr;
  return BodyOfTag(device, state.world->UserData(body));
}

void Bodies::TeleportMovedNodes(State& state) {
  for (const Ref<Body>& body : std::vector<Ref<Body>>(state.bodies))
    if (Body* live = body.Get()) live->TeleportIfNodeMoved();
}

void Bodies::Step(Device& device, float seconds) {
  State& state = StateOf(device);
  // A snapshot, so that the passes before and after the step go over the same bodies even if the
  // list changes meanwhile. A body that has gone by then gives null and is passed over.
  std::vector<Ref<Body>> bodies(state.bodies);
  for (const Ref<Body>& body : bodies)
    if (Body* live = body.Get()) {
      live->TeleportIfNodeMoved();
      live->EaseTowardsRemoteTarget(seconds);
    }
  state.world->Step(seconds);
  for (const Ref<Body>& body : bodies)
    if (Body* live = body.Get()) live->FollowInNode();
  // Told last, once the nodes have their new poses, so a listener sees them all as they stand
  // after this step.
  Deliver(device, *state.world);
}

void Bodies::Deliver(Device& device, const PhysicsWorld& world) {
  // Copied, since a listener may make or destroy bodies while it is told.
  const std::vector<TriggerEvent> triggers = world.TriggerEvents();
  const std::vector<CollisionEvent> collisions = world.CollisionEvents();
  for (const TriggerEvent& event : triggers) {
    Body* trigger = BodyOfTag(device, event.triggerData);
    Body* other = BodyOfTag(device, event.otherData);
    // When either component has gone, neither side is told.
    if (!trigger || !other) continue;
    TellListeners(trigger->GetNode(), [&](BodyListener& listener) { TellTrigger(listener, event.phase, *other); });
    // Two triggers that overlap are reported once each way: each side hears its own report only.
    if (world.IsAlive(event.other) && world.IsTrigger(event.other)) continue;
    TellListeners(other->GetNode(), [&](BodyListener& listener) { TellTrigger(listener, event.phase, *trigger); });
  }
  for (const CollisionEvent& event : collisions) {
    Body* a = BodyOfTag(device, event.aData);
    Body* b = BodyOfTag(device, event.bData);
    if (!a || !b) continue;
    TellListeners(a->GetNode(), [&](BodyListener& listener) { listener.OnCollisionEnter(*b, event); });
    CollisionEvent turned = TurnedAround(event);
    TellListeners(b->GetNode(), [&](BodyListener& listener) { listener.OnCollisionEnter(*a, turned); });
  }
}

Body* Bodies::RayCast(Vec2 origin, Vec2 direction, float maxDistance, QueryFilter filter, RayHit* hit) {
  Device& device = Device::Current();
  State& state = StateOf(device);
  if (!state.world) return nullptr;
  TeleportMovedNodes(state);
  std::optional<RayHit> found = state.world->RayCast(origin, direction, maxDistance, filter);
  if (!found) return nullptr;
  // Filled only when the ray struck something; otherwise the caller's value stays untouched.
  if (hit) *hit = *found;
  return BodyOfTag(device, found->userData);
}

std::vector<Body*> Bodies::OverlapCircle(Vec2 centre, float radius, QueryFilter filter) {
  Device& device = Device::Current();
  State& state = StateOf(device);
  std::vector<Body*> found;
  if (!state.world) return found;
  TeleportMovedNodes(state);
  for (BodyId id : state.world->OverlapCircle(centre, radius, filter))
    if (Body* body = BodyOfTag(device, state.world->UserData(id))) found.push_back(body);
  return found;
}

}  // namespace flickwell::inline platform
