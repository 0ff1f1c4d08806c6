/*
 * Creates, destroys and changes the bodies of a PhysicsWorld on top of Box2D. Each body has a
 * slot, and a BodyId names it by index and generation, so an id of an earlier body does not match
 * the one that took its slot. The slot also keeps what the wrapper decides itself, such as mass,
 * layers and speed control, and setters that touch both sides must keep the slot and Box2D in
 * agreement. The methods here that take an id go through Live, which throws for a dead one;
 * IsAlive alone answers without throwing.
 */
#include <cmath>
#include <stdexcept>

#include "platform/physics.h"
#include "platform/physics/world_state.h"

namespace flickwell::inline platform {
namespace {

b2BodyType ToBox2d(BodyType type) {
  switch (type) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negative values.
bool IsPositive(float value) { return value > 0.0f && std::isfinite(value); }

// Box2D weighs a body by the density of its shape.
float DensityFor(const b2Shape& shape, float mass) {
  // Mass grows in proportion to density, so the mass at density 1 is the shape's area. A box with
  // half sizes of 0.5 has area 1 and needs density 2 for a mass of 2; a circle of radius 0.5 has
  // area 0.785 and needs about 2.55.
  b2MassData unitDensity;
  shape.ComputeMass(&unitDensity, 1.0f);
  return mass / unitDensity.mass;
}

// Runs before CreateBody takes a slot, so a refused definition leaves the world unchanged.
void CheckDef(const BodyDef& def) {
  const ShapeDef& shape = def.shape;
  const bool sized = shape.kind == ShapeKind::Circle ? IsPositive(shape.radius)
                                                     : IsPositive(shape.halfSize.x) && IsPositive(shape.halfSize.y);
  if (!sized) throw std::invalid_argument("PhysicsWorld: a shape needs a positive size");
  if (!IsPositive(def.mass)) throw std::invalid_argument("PhysicsWorld: a body needs a positive mass");
  // Written as a negated test so that a NaN maxSpeed is refused too. Infinity passes, as
  // kUnlimited needs.
  if (def.slidingFriction < 0 || def.stopSpeed < 0 || !(def.maxSpeed > 0)) {
    throw std::invalid_argument("PhysicsWorld: speed control values must not be negative");
  }
}

}  // namespace

PhysicsWorld::State::State(const WorldDef& def)
    : world(ToBox2d(def.gravity)),
      velocityIterations(def.velocityIterations),
      positionIterations(def.positionIterations) {
  world.SetAllowSleeping(def.sleepAllowed);
  // Box2D keeps these pointers, so the State must stay at one address for as long as its world
  // lives; PhysicsWorld holds it by unique_ptr.
  world.SetContactFilter(this);
  world.SetContactListener(this);
}

// Shares the const version's check. The cast is sound because this overload is only called on a
// State that is not const.
PhysicsWorld::State::Slot& PhysicsWorld::State::Live(BodyId id) {
  return const_cast<Slot&>(static_cast<const State&>(*this).Live(id));
}

const PhysicsWorld::State::Slot& PhysicsWorld::State::Live(BodyId id) const {
  // The bounds test must come before the slot is read. An empty body catches a freed slot, and the
  // generation catches one that was reused: after {3, 1} is destroyed, the next body in slot 3 is
  // {3, 2}, and the old id throws.
  if (id.index >= slots.size() || !slots[id.index].body || slots[id.index].generation != id.generation) {
    throw std::logic_error("PhysicsWorld: the body has been destroyed");
  }
  return slots[id.index];
}

// Gives a dynamic body exactly the slot's mass and scales its rotational inertia alike: a body of
// mass 2 and inertia 0.5 set to mass 4 gets inertia 1. It must follow the Box2D calls that work
// the mass out anew from density, such as SetType, SetFixedRotation and ResetMassData.
void PhysicsWorld::State::ApplyMass(Slot& slot) {
  if (slot.body->GetType() != b2_dynamicBody) return;
  b2MassData data;
  slot.body->GetMassData(&data);
  // With no mass to compare against, the inertia is left as it is instead of dividing by zero.
  if (data.mass > 0) data.I *= slot.mass / data.mass;
  data.mass = slot.mass;
  slot.body->SetMassData(&data);
}

// Box2D keeps its filter decision for pairs that already have a contact; Refilter makes it ask
// ShouldCollide again, so a change also reaches bodies that are touching now.
void PhysicsWorld::State::ChangedCollision(Slot& slot) { slot.fixture->Refilter(); }

// Triggers get no Box2D contact at all; their overlaps are found from positions instead.
bool PhysicsWorld::State::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Slot& first = slots[IndexOf(a)];
  const Slot& second = slots[IndexOf(b)];
  if (first.isTrigger || second.isTrigger || !first.colliderEnabled || !second.colliderEnabled) return false;
  // Both directions must hold. With layer 2 meeting 4 on one side and layer 4 meeting 1 on the
  // other, 2 & 1 is 0, so they pass through each other although 4 & 4 is not.
  return (first.layer & second.collidesWith) && (second.layer & first.collidesWith);
}

PhysicsWorld::PhysicsWorld(const WorldDef& def) : state(std::make_unique<State>(def)) {}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  CheckDef(def);
  State& s = *state;
  uint32_t index;
  if (s.freeSlots.empty()) {
    index = static_cast<uint32_t>(s.slots.size());
    s.slots.emplace_back();
  } else {
    // The slot freed last is used first. DestroyBody has already raised its generation, so the new
    // body gets an id that the old one never had.
    index = s.freeSlots.back();
    s.freeSlots.pop_back();
  }
  State::Slot& slot = s.slots[index];
  // A reused slot still holds the values of its last body, so each setting is written again here;
  // a new field in Slot needs a line here too. The generation must be left alone.
  slot.userData = def.userData;
  slot.mass = def.mass;
  slot.slidingFriction = def.slidingFriction;
  slot.maxSpeed = def.maxSpeed;
  slot.stopSpeed = def.stopSpeed;
  slot.layer = def.shape.layer;
  slot.collidesWith = def.shape.collidesWith;
  slot.isTrigger = def.shape.isTrigger;
  slot.triggerOnCentre = def.shape.triggerOnCentre;
  slot.colliderEnabled = true;
  slot.wasMoving = false;
  slot.moveTarget.reset();

  b2BodyDef bodyDef;
  bodyDef.type = ToBox2d(def.type);
  bodyDef.position = ToBox2d(def.position);
  bodyDef.angle = def.angle;
  bodyDef.linearVelocity = ToBox2d(def.velocity);
  bodyDef.angularVelocity = def.angularVelocity;
  bodyDef.linearDamping = def.linearDamping;
  bodyDef.angularDamping = def.angularDamping;
  bodyDef.allowSleep = def.sleepAllowed;
  bodyDef.fixedRotation = def.fixedRotation;
  bodyDef.bullet = def.bullet;
  bodyDef.enabled = def.enabled;
  // The way back from a Box2D body to its slot. An index stays right even if the slots are moved
  // in memory.
  bodyDef.userData.pointer = index;
  slot.body = s.world.CreateBody(&bodyDef);

  // Both shapes are declared outside the branch because fixtureDef points at one of them until
  // CreateFixture, which makes its own copy.
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fixtureDef;
  if (def.shape.kind == ShapeKind::Circle) {
    circle.m_radius = def.shape.radius;
    fixtureDef.shape = &circle;
  } else {
    box.SetAsBox(def.shape.halfSize.x, def.shape.halfSize.y);
    fixtureDef.shape = &box;
  }
  fixtureDef.density = DensityFor(*fixtureDef.shape, def.mass);
  fixtureDef.friction = def.shape.friction;
  fixtureDef.restitution = def.shape.restitution;
  fixtureDef.restitutionThreshold = def.shape.bounceThreshold;
  fixtureDef.isSensor = def.shape.isTrigger;
  slot.fixture = slot.body->CreateFixture(&fixtureDef);
  // Comes after the fixture, because Box2D works out the body's mass and inertia as the fixture is
  // added.
  s.ApplyMass(slot);
  ++s.bodyCount;
  return s.IdOf(index);
}

void PhysicsWorld::DestroyBody(BodyId body) {
  // Throws on a second destroy, so an index can't enter the free list twice.
  State::Slot& slot = state->Live(body);
  // Destroys the fixture along with the body. Box2D may report ended contacts to the listener
  // during this call, so the slot is cleared only afterwards.
  state->world.DestroyBody(slot.body);
  slot.body = nullptr;
  slot.fixture = nullptr;
  // Generation 0 is kept for ids that never named a body.
  if (++slot.generation == 0) slot.generation = 1;
  state->freeSlots.push_back(body.index);
  --state->bodyCount;
}

// The same test as Live without the throw; the two must be changed together.
bool PhysicsWorld::IsAlive(BodyId body) const {
  return body.index < state->slots.size() && state->slots[body.index].body &&
         state->slots[body.index].generation == body.generation;
}

size_t PhysicsWorld::BodyCount() const { return state->bodyCount; }

uint64_t PhysicsWorld::UserData(BodyId body) const { return state->Live(body).userData; }
void PhysicsWorld::SetUserData(BodyId body, uint64_t userData) { state->Live(body).userData = userData; }

BodyType PhysicsWorld::Type(BodyId body) const {
  switch (state->Live(body).body->GetType()) {
    case b2_staticBody:
      return BodyType::Static;
    case b2_kinematicBody:
      return BodyType::Kinematic;
    case b2_dynamicBody:
      break;
  }
  return BodyType::Dynamic;
}

// A return to dynamic drops a pending move target, since only a kinematic body is moved that way.
// Box2D gives a kinematic body no mass, so ApplyMass puts the slot's mass back on the way to
// dynamic.
void PhysicsWorld::SetKinematic(BodyId body, bool kinematic) {
  State::Slot& slot = state->Live(body);
  if (slot.body->GetType() == b2_staticBody) throw std::logic_error("PhysicsWorld: a static body stays static");
  slot.body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
  if (!kinematic) slot.moveTarget.reset();
  state->ApplyMass(slot);
}

Vec2 PhysicsWorld::Position(BodyId body) const { return FromBox2d(state->Live(body).body->GetPosition()); }
float PhysicsWorld::Angle(BodyId body) const { return state->Live(body).body->GetAngle(); }

void PhysicsWorld::SetTransform(BodyId body, Vec2 position, float angle) {
  State::Slot& slot = state->Live(body);
  slot.body->SetTransform(ToBox2d(position), angle);
  // A target left from MovePosition would otherwise pull the body away from where it was just put.
  slot.moveTarget.reset();
}

void PhysicsWorld::MovePosition(BodyId body, Vec2 position) {
  State::Slot& slot = state->Live(body);
  if (slot.body->GetType() != b2_kinematicBody) {
    throw std::logic_error("PhysicsWorld: only a kinematic body is moved into place");
  }
  // Only noted here; nothing moves until the next step, and a second call before it replaces the
  // first target.
  slot.moveTarget = position;
}

Vec2 PhysicsWorld::Velocity(BodyId body) const { return FromBox2d(state->Live(body).body->GetLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyId body, Vec2 velocity) {
  state->Live(body).body->SetLinearVelocity(ToBox2d(velocity));
}
float PhysicsWorld::AngularVelocity(BodyId body) const { return state->Live(body).body->GetAngularVelocity(); }
void PhysicsWorld::SetAngularVelocity(BodyId body, float radiansPerSecond) {
  state->Live(body).body->SetAngularVelocity(radiansPerSecond);
}
void PhysicsWorld::ApplyImpulse(BodyId body, Vec2 impulse) {
  // The true wakes a sleeping body; without it Box2D would ignore the impulse.
  state->Live(body).body->ApplyLinearImpulseToCenter(ToBox2d(impulse), true);
}

float PhysicsWorld::LinearDamping(BodyId body) const { return state->Live(body).body->GetLinearDamping(); }
void PhysicsWorld::SetLinearDamping(BodyId body, float perSecond) {
  state->Live(body).body->SetLinearDamping(perSecond);
}
float PhysicsWorld::AngularDamping(BodyId body) const { return state->Live(body).body->GetAngularDamping(); }
void PhysicsWorld::SetAngularDamping(BodyId body, float perSecond) {
  state->Live(body).body->SetAngularDamping(perSecond);
}

// Read from the slot because Box2D reports 0 for static and kinematic bodies.
float PhysicsWorld::Mass(BodyId body) const { return state->Live(body).mass; }

void PhysicsWorld::SetMass(BodyId body, float mass) {
  State::Slot& slot = state->Live(body);
  if (!IsPositive(mass)) throw std::invalid_argument("PhysicsWorld: a body needs a positive mass");
  slot.mass = mass;
  // The density is changed too, so that later recalculations start from the new mass. SetDensity
  // alone does not touch the body's mass; ResetMassData applies it, and ApplyMass then makes it
  // exact.
  slot.fixture->SetDensity(DensityFor(*slot.fixture->GetShape(), mass));
  slot.body->ResetMassData();
  state->ApplyMass(slot);
}

void PhysicsWorld::SetSpeedControl(BodyId body, float slidingFriction, float maxSpeed, float stopSpeed) {
  State::Slot& slot = state->Live(body);
  // Checked before the first write, so a refused call leaves all three values as they were.
  if (slidingFriction < 0 || stopSpeed < 0 || !(maxSpeed > 0)) {
    throw std::invalid_argument("PhysicsWorld: speed control values must not be negative");
  }
  slot.slidingFriction = slidingFriction;
  slot.maxSpeed = maxSpeed;
  slot.stopSpeed = stopSpeed;
}

void PhysicsWorld::SetFixedRotation(BodyId body, bool fixed) {
  State::Slot& slot = state->Live(body);
  // Box2D recalculates the mass data here and stops the body's spin when the setting changes,
  // hence the ApplyMass after it.
  slot.body->SetFixedRotation(fixed);
  state->ApplyMass(slot);
}

void PhysicsWorld::SetBullet(BodyId body, bool bullet) { state->Live(body).body->SetBullet(bullet); }
bool PhysicsWorld::IsEnabled(BodyId body) const { return state->Live(body).body->IsEnabled(); }
void PhysicsWorld::SetEnabled(BodyId body, bool enabled) { state->Live(body).body->SetEnabled(enabled); }
void PhysicsWorld::SetSleepAllowed(BodyId body, bool allowed) { state->Live(body).body->SetSleepingAllowed(allowed); }
bool PhysicsWorld::IsAwake(BodyId body) const { return state->Live(body).body->IsAwake(); }
void PhysicsWorld::SetAwake(BodyId body, bool awake) { state->Live(body).body->SetAwake(awake); }

bool PhysicsWorld::IsTrigger(BodyId body) const { return state->Live(body).isTrigger; }

void PhysicsWorld::SetTrigger(BodyId body, bool trigger) {
  State::Slot& slot = state->Live(body);
  // The slot's flag is what ShouldCollide reads and the sensor flag is what Box2D reads; both must
  // agree before the contacts are filtered again.
  slot.isTrigger = trigger;
  slot.fixture->SetSensor(trigger);
  state->ChangedCollision(slot);
}

bool PhysicsWorld::IsColliderEnabled(BodyId body) const { return state->Live(body).colliderEnabled; }

// The fixture stays on the body, so its mass and inertia do not change; only the filter turns its
// contacts away.
void PhysicsWorld::SetColliderEnabled(BodyId body, bool enabled) {
  State::Slot& slot = state->Live(body);
  slot.colliderEnabled = enabled;
  state->ChangedCollision(slot);
}

// Both masks are stored before the refilter, so existing contacts are judged by the new pair and
// not by a mixture.
void PhysicsWorld::SetLayers(BodyId body, uint32_t layer, uint32_t collidesWith) {
  State::Slot& slot = state->Live(body);
  slot.layer = layer;
  slot.collidesWith = collidesWith;
  state->ChangedCollision(slot);
}

}  // namespace flickwell::inline platform
