#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "platform/physics.h"
#include "platform/physics/world_state.h"

namespace flickwell::inline platform {
namespace {

// Discs that rest against each other keep velocities like 1e-33 from the contact solver. Such a body never
// counts as resting, so speeds this small are written as an exact zero.
constexpr float kLeftoverSpeed = 1e-4f;      // units/s
constexpr float kLeftoverTurnSpeed = 1e-4f;  // radians/s

auto Key(const PhysicsWorld::State::TriggerPair& pair) {
  return std::tie(pair.trigger.index, pair.trigger.generation, pair.other.index, pair.other.generation);
}

bool IsStaticPair(const b2Body& a, const b2Body& b) {
  return a.GetType() == b2_staticBody && b.GetType() == b2_staticBody;
}

}  // namespace

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0)) throw std::invalid_argument("PhysicsWorld: a step must take some time");
  State& s = *state;
  s.triggerEvents.clear();
  s.collisionEvents.clear();
  s.stoppedBodies.clear();
  for (State::Slot& slot : s.slots) {
    // Not the squared length: 1e-33 squared is zero in a float, and that body moves.
    slot.wasMoving = slot.body && slot.body->GetType() == b2_dynamicBody && slot.body->IsEnabled() &&
                     (slot.body->GetLinearVelocity().x != 0 || slot.body->GetLinearVelocity().y != 0);
  }
  s.StartMoves(dt);
  s.world.Step(dt, s.velocityIterations, s.positionIterations);
  s.FinishMoves();
  s.SlowAndStop(dt);
  s.FindTriggerPairs();
  s.ReportTriggers();
}

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const { return state->triggerEvents; }
const std::vector<CollisionEvent>& PhysicsWorld::CollisionEvents() const { return state->collisionEvents; }
const std::vector<BodyId>& PhysicsWorld::StoppedBodies() const { return state->stoppedBodies; }

// Box2D has no move for kinematic bodies: for one step the body gets the velocity that carries it there.
void PhysicsWorld::State::StartMoves(float dt) {
  for (Slot& slot : slots) {
    if (!slot.body || !slot.moveTarget) continue;
    slot.velocityBeforeMove = FromBox2d(slot.body->GetLinearVelocity());
    slot.body->SetLinearVelocity(ToBox2d((*slot.moveTarget - FromBox2d(slot.body->GetPosition())) / dt));
  }
}

// The velocity times the step misses the target by a rounding error; the body ends exactly on it.
void PhysicsWorld::State::FinishMoves() {
  for (Slot& slot : slots) {
    if (!slot.body || !slot.moveTarget) continue;
    slot.body->SetTransform(ToBox2d(*slot.moveTarget), slot.body->GetAngle());
    slot.body->SetLinearVelocity(ToBox2d(slot.velocityBeforeMove));
    slot.moveTarget.reset();
  }
}

void PhysicsWorld::State::SlowAndStop(float dt) {
  for (uint32_t index = 0; index < slots.size(); ++index) {
    Slot& slot = slots[index];
    if (!slot.body || slot.body->GetType() != b2_dynamicBody || !slot.body->IsEnabled()) continue;
    b2Vec2 velocity = slot.body->GetLinearVelocity();
    float speed = velocity.Length();
    if (speed > 0 && slot.slidingFriction > 0) {
      const float slower = std::max(0.0f, speed - slot.slidingFriction * dt);
      velocity *= slower / speed;
      speed = slower;
    }
    if (speed >= slot.maxSpeed) {
      velocity *= slot.maxSpeed / speed;
      speed = slot.maxSpeed;
    }
    if (speed < slot.stopSpeed || speed < kLeftoverSpeed) velocity.SetZero();
    slot.body->SetLinearVelocity(velocity);
    if (std::abs(slot.body->GetAngularVelocity()) < kLeftoverTurnSpeed) slot.body->SetAngularVelocity(0);
    if (slot.wasMoving && velocity.x == 0 && velocity.y == 0) stoppedBodies.push_back(IdOf(index));
  }
}

void PhysicsWorld::State::BeginContact(b2Contact* contact) {
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  const int pointCount = contact->GetManifold()->pointCount;
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  b2Vec2 point = manifold.points[0];
  if (pointCount == 2) point = 0.5f * (manifold.points[0] + manifold.points[1]);
  // Box2D calls this before it solves the contact, so the bodies still close at their impact speed.
  const b2Vec2 closing = fixtureA->GetBody()->GetLinearVelocityFromWorldPoint(point) -
                         fixtureB->GetBody()->GetLinearVelocityFromWorldPoint(point);
  const uint32_t a = IndexOf(fixtureA);
  const uint32_t b = IndexOf(fixtureB);
  collisionEvents.push_back({.a = IdOf(a),
                             .b = IdOf(b),
                             .aData = slots[a].userData,
                             .bData = slots[b].userData,
                             .point = FromBox2d(point),
                             .normal = FromBox2d(manifold.normal),
                             .impactSpeed = std::max(0.0f, b2Dot(closing, manifold.normal))});
}

void PhysicsWorld::State::FindTriggerPairs() {
  foundPairs.clear();
  for (uint32_t index = 0; index < slots.size(); ++index) {
    const Slot& trigger = slots[index];
    if (!trigger.body || !trigger.isTrigger || !trigger.colliderEnabled || !trigger.body->IsEnabled()) continue;
    const b2Shape& shape = *trigger.fixture->GetShape();
    const b2Transform& place = trigger.body->GetTransform();
    b2AABB bounds;
    shape.ComputeAABB(&bounds, place, 0);
    FixtureQuery query([&](b2Fixture* fixture) {
      const uint32_t otherIndex = IndexOf(fixture);
      const Slot& other = slots[otherIndex];
      if (otherIndex == index || !other.colliderEnabled || IsStaticPair(*trigger.body, *other.body)) return;
      if (!(trigger.layer & other.collidesWith) || !(other.layer & trigger.collidesWith)) return;
      const bool overlaps = trigger.triggerOnCentre
                                ? trigger.fixture->TestPoint(other.body->GetPosition())
                                : b2TestOverlap(&shape, 0, fixture->GetShape(), 0, place, other.body->GetTransform());
      if (overlaps) foundPairs.push_back({IdOf(index), IdOf(otherIndex), trigger.userData, other.userData});
    });
    world.QueryAABB(&query, bounds);
  }
  std::sort(foundPairs.begin(), foundPairs.end(), [](const auto& a, const auto& b) { return Key(a) < Key(b); });
}

// Both lists are sorted, so one walk over them finds what began, what lasted and what ended.
void PhysicsWorld::State::ReportTriggers() {
  auto report = [this](TriggerEvent::Phase phase, const TriggerPair& pair) {
    triggerEvents.push_back({phase, pair.trigger, pair.other, pair.triggerData, pair.otherData});
  };
  size_t was = 0;
  size_t is = 0;
  while (was < triggerPairs.size() || is < foundPairs.size()) {
    if (is == foundPairs.size() || (was < triggerPairs.size() && Key(triggerPairs[was]) < Key(foundPairs[is]))) {
      report(TriggerEvent::Phase::Exit, triggerPairs[was++]);
    } else if (was == triggerPairs.size() || Key(foundPairs[is]) < Key(triggerPairs[was])) {
      report(TriggerEvent::Phase::Enter, foundPairs[is++]);
    } else {
      // The other body's tag may have changed while the two overlapped; the latest one counts.
      report(TriggerEvent::Phase::Stay, foundPairs[is++]);
      ++was;
    }
  }
  triggerPairs.swap(foundPairs);
}

}  // namespace flickwell::inline platform
