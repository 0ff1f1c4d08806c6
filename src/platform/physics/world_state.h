#pragma once

#include <box2d/box2d.h>

#include <optional>
#include <vector>

#include "platform/physics.h"

namespace flickwell::inline platform {

// What the world keeps beside Box2D's own bodies. Box2D never sees a trigger: the contact filter keeps
// triggers and switched-off colliders out of its contacts, and the step tests triggers itself from the
// finished positions, because Box2D's sensors only report what the step before found.
struct PhysicsWorld::State final : b2ContactFilter, b2ContactListener {
  struct Slot {
    b2Body* body = nullptr;  // null while the slot is free
    b2Fixture* fixture = nullptr;
    uint32_t generation = 1;
    uint64_t userData = 0;
    float mass = 0;
    float slidingFriction = 0;
    float maxSpeed = kUnlimited;
    float stopSpeed = 0;
    uint32_t layer = 0;
    uint32_t collidesWith = 0;
    bool isTrigger = false;
    bool triggerOnCentre = false;
    bool colliderEnabled = true;
    bool wasMoving = false;
    std::optional<Vec2> moveTarget;
    Vec2 velocityBeforeMove;
  };

  // One overlap of a trigger with another body. The tags are kept so that an exit can still name a body
  // that has been destroyed since.
  struct TriggerPair {
    BodyId trigger;
    BodyId other;
    uint64_t triggerData = 0;
    uint64_t otherData = 0;
  };

  explicit State(const WorldDef& def);

  Slot& Live(BodyId id);
  const Slot& Live(BodyId id) const;
  BodyId IdOf(uint32_t index) const { return {index, slots[index].generation}; }
  static uint32_t IndexOf(b2Fixture* fixture) {
    return static_cast<uint32_t>(fixture->GetBody()->GetUserData().pointer);
  }

  // Box2D's masses come from density; ours are given. This puts the given mass back after Box2D has
  // worked it out again, as it does on every change of type or rotation.
  void ApplyMass(Slot& slot);
  // Box2D only asks the filter again for contacts that it is told to refilter.
  void ChangedCollision(Slot& slot);

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;

  // The parts of a step, in the order they run.
  void StartMoves(float dt);
  void FinishMoves();
  void SlowAndStop(float dt);
  void FindTriggerPairs();
  void ReportTriggers();

  bool QuerySees(const Slot& slot, const QueryFilter& filter) const;

  b2World world;
  int velocityIterations;
  int positionIterations;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  size_t bodyCount = 0;

  std::vector<TriggerPair> triggerPairs;  // found by the last step, sorted
  std::vector<TriggerPair> foundPairs;    // being found by this step
  std::vector<TriggerEvent> triggerEvents;
  std::vector<CollisionEvent> collisionEvents;
  std::vector<BodyId> stoppedBodies;
};

// Box2D's queries report through a callback object; this one hands every fixture to a lambda.
template <typename Visit>
struct FixtureQuery final : b2QueryCallback {
  explicit FixtureQuery(Visit visit) : visit(visit) {}
  bool ReportFixture(b2Fixture* fixture) override {
    visit(fixture);
    return true;
  }
  Visit visit;
};

inline b2Vec2 ToBox2d(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromBox2d(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace flickwell::inline platform
