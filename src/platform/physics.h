#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace flickwell::inline platform {

// A body held by a PhysicsWorld. Every call that is given the id of a destroyed body throws
// std::logic_error: holding on to one is a bug in the caller, and it must not quietly move another body
// that took its place. IsAlive() asks without throwing.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  // never 0 for a body, so a default id is always dead
  friend bool operator==(BodyId, BodyId) = default;
};

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };
enum class ShapeKind : uint8_t { Circle, Box };

inline constexpr uint32_t kAllLayers = 0xFFFFFFFF;
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// Every body has exactly one shape, centred on the body's origin.
struct ShapeDef {
  ShapeKind kind = ShapeKind::Circle;
  float radius = 0.5f;           // units, for a circle
  Vec2 halfSize = {0.5f, 0.5f};  // units, for a box
  float restitution = 0.0f;
  float bounceThreshold = 1.0f;  // units/s: slower impacts do not bounce
  float friction = 0.2f;
  // A trigger pushes nothing; it reports what overlaps it (see TriggerEvent).
  bool isTrigger = false;
  // Such a trigger holds a body only once the body's centre is inside it. A pocket catches every disc at
  // the same depth that way, whatever the disc's size.
  bool triggerOnCentre = false;
  uint32_t layer = 1;                  // bits: the layers the shape is on
  uint32_t collidesWith = kAllLayers;  // bits: the layers it meets; both sides must agree
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 position;              // units
  float angle = 0.0f;         // radians
  Vec2 velocity;              // units/s
  float angularVelocity = 0;  // radians/s
  float linearDamping = 0;    // 1/s
  float angularDamping = 0;   // 1/s
  float mass = 1.0f;          // spread evenly over the shape; a static or kinematic body keeps it for later
  // After every step, in this order: the speed falls by slidingFriction x dt (never below zero), a speed
  // at or above maxSpeed is cut to maxSpeed, and a speed below stopSpeed becomes an exact zero. Damping
  // alone never quite stops a body; the friction ends a slide in bounded time.
  float slidingFriction = 0;  // units/s²
  float maxSpeed = kUnlimited;
  float stopSpeed = 0;
  bool fixedRotation = false;
  bool bullet = false;  // also swept against other moving bodies, not only against static ones
  bool sleepAllowed = true;
  bool enabled = true;  // a disabled body takes no part in stepping, events or queries
  ShapeDef shape;
  uint64_t userData = 0;  // the owner's tag, handed back in events and hits
};

struct WorldDef {
  Vec2 gravity;  // units/s²; a board seen from above has none
  int velocityIterations = 8;
  int positionIterations = 3;
  bool sleepAllowed = true;
};

// Overlaps of a trigger with another body, found from the positions at the end of the step that reports
// them. Each (trigger, other) pair reports Enter once, Stay on every later step and Exit once, also when
// the other body is destroyed or disabled, or either collider is switched off. Two triggers that overlap
// report one pair each way.
struct TriggerEvent {
  enum class Phase : uint8_t { Enter, Stay, Exit };
  Phase phase = Phase::Enter;
  BodyId trigger;
  BodyId other;
  uint64_t triggerData = 0;
  uint64_t otherData = 0;
};

// Two solid shapes that started touching during the step.
struct CollisionEvent {
  BodyId a;
  BodyId b;
  uint64_t aData = 0;
  uint64_t bData = 0;
  Vec2 point;             // units
  Vec2 normal;            // unit, from a towards b
  float impactSpeed = 0;  // units/s: how fast they closed along the normal when they met
};

// Which shapes a query sees: those on one of `layers`, and triggers only when asked.
struct QueryFilter {
  uint32_t layers = kAllLayers;
  bool includeTriggers = false;
  bool includeDisabledColliders = false;  // a body whose collider is off for a while still counts
};

struct RayHit {
  BodyId body;
  uint64_t userData = 0;
  Vec2 point;          // units
  Vec2 normal;         // unit, out of the shape that was hit
  float distance = 0;  // units from the ray's origin
};

// A 2D world of rigid bodies. Nothing in it is shared between worlds, and the same calls in the same order
// give bit-identical results. Calls are not safe from other threads.
class PhysicsWorld {
 public:
  // Tuning and the tests assume this step; the caller accumulates frame time and steps in whole steps.
  static constexpr float kStepSeconds = 1.0f / 120.0f;

  explicit PhysicsWorld(const WorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // A size or mass that is not positive, or a negative speed control value, throws std::invalid_argument;
  // so do SetMass and SetSpeedControl.
  BodyId CreateBody(const BodyDef& def);
  void DestroyBody(BodyId body);
  bool IsAlive(BodyId body) const;
  size_t BodyCount() const;

  uint64_t UserData(BodyId body) const;
  void SetUserData(BodyId body, uint64_t userData);

  BodyType Type(BodyId body) const;
  // Switches a dynamic body to kinematic and back; the velocity is kept. A static body throws.
  void SetKinematic(BodyId body, bool kinematic);

  Vec2 Position(BodyId body) const;
  float Angle(BodyId body) const;
  // Teleports: nothing in between is hit.
  void SetTransform(BodyId body, Vec2 position, float angle);
  // Moves a kinematic body to `position` during the next step, pushing what is in the way, and leaves its
  // velocity as it was. Any other body throws.
  void MovePosition(BodyId body, Vec2 position);

  Vec2 Velocity(BodyId body) const;
  void SetVelocity(BodyId body, Vec2 velocity);
  float AngularVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, float radiansPerSecond);
  // At the centre, in units x mass / s; only a dynamic body responds.
  void ApplyImpulse(BodyId body, Vec2 impulse);

  float LinearDamping(BodyId body) const;
  void SetLinearDamping(BodyId body, float perSecond);
  float AngularDamping(BodyId body) const;
  void SetAngularDamping(BodyId body, float perSecond);
  float Mass(BodyId body) const;
  void SetMass(BodyId body, float mass);
  void SetSpeedControl(BodyId body, float slidingFriction, float maxSpeed, float stopSpeed);

  void SetFixedRotation(BodyId body, bool fixed);
  void SetBullet(BodyId body, bool bullet);
  bool IsEnabled(BodyId body) const;
  void SetEnabled(BodyId body, bool enabled);
  void SetSleepAllowed(BodyId body, bool allowed);
  bool IsAwake(BodyId body) const;
  // Putting a body to sleep also stops it; touching it or giving it a velocity wakes it.
  void SetAwake(BodyId body, bool awake);

  bool IsTrigger(BodyId body) const;
  void SetTrigger(BodyId body, bool trigger);
  // A switched-off collider still moves with its body but touches, triggers and is found by nothing.
  bool IsColliderEnabled(BodyId body) const;
  void SetColliderEnabled(BodyId body, bool enabled);
  void SetLayers(BodyId body, uint32_t layer, uint32_t collidesWith);

  // A non-positive dt throws std::invalid_argument. The events and stopped bodies below describe the last
  // step and stay valid until the next one.
  void Step(float dt = kStepSeconds);
  const std::vector<TriggerEvent>& TriggerEvents() const;
  const std::vector<CollisionEvent>& CollisionEvents() const;
  // Dynamic bodies that were moving before the last step and are at rest after it, by index.
  const std::vector<BodyId>& StoppedBodies() const;

  // The first shape along the ray. A shape that contains the origin is not hit; a zero direction hits
  // nothing; an unlimited ray reaches 10,000 units.
  std::optional<RayHit> RayCast(Vec2 origin, Vec2 direction, float maxDistance = kUnlimited,
                                QueryFilter filter = {}) const;
  // Every body whose shape overlaps the circle, by index.
  std::vector<BodyId> OverlapCircle(Vec2 centre, float radius, QueryFilter filter = {}) const;
  // No enabled dynamic or kinematic body has any linear velocity.
  bool AllAtRest() const;

  // What the world keeps beside Box2D; complete only inside the implementation.
  struct State;

 private:
  std::unique_ptr<State> state;
};

// Critically damped motion of `current` towards `target`, which it reaches in about smoothTime seconds
// without passing it. The target is followed from at most maxSpeed x smoothTime away, which holds the speed
// to about maxSpeed (units/s). `velocity` carries the motion from one call to the next. Below the speed
// limit the result does not depend on how the time is cut into calls. A dt of zero or less changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float dt);

}  // namespace flickwell::inline platform
