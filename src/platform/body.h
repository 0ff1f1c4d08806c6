#pragma once

#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

namespace flickwell::inline platform {

class Body;

// Told what the bodies of its node meet. Any enabled component of either node may take these. They
// come right after the physics step that found them, before any component's PhysicsStep. A body
// whose component has gone by then is told about no more.
class BodyListener {
 public:
  virtual ~BodyListener() = default;
  virtual void OnTriggerEnter(Body& /*other*/) {}
  virtual void OnTriggerStay(Body& /*other*/) {}
  virtual void OnTriggerExit(Body& /*other*/) {}
  // The event is turned to the listener's side: `a` is its own node's body and the normal points
  // from it towards `other`.
  virtual void OnCollisionEnter(Body& /*other*/, const CollisionEvent& /*event*/) {}
};

// Gives its node a body in the device's physics world. After every step the node's world position
// and rotation follow the body; moving the node teleports the body, unless MovePosition carries it.
// The body is made when the node first wakes, takes no part while the node is hidden or the
// component disabled, and goes with the component.
//
// A body that another device owns is shown with `followRemote`: it is kinematic, keeps no velocity
// of its own and eases towards the pose that the network last gave, yet it still counts in
// triggers and queries.
class Body : public Component {
 public:
  Body() = default;
  // A node that is already awake wakes what is added to it at once: give it the definition here.
  explicit Body(const BodyDef& def) : def(def) {}

  // Read when the body is made. Its position and angle are the node's; the shape's layer bit is the
  // node's `layer`, and `userData` is kept for finding this component again.
  BodyDef def;
  bool followRemote = false;
  float remoteSmoothSeconds = 0.08f;  // about how long the shown pose takes to reach a new target

  // False before the node has first woken, and once the component has gone.
  bool IsMade() const;
  BodyId Id() const { return id; }
  PhysicsWorld& World() const;

  // Before the body is made, these read and write `def` (or the node, for the pose).
  Vec2 Position() const;
  float Rotation() const;  // degrees, counter-clockwise
  Vec2 Velocity() const;
  void SetVelocity(Vec2 velocity);
  float AngularVelocity() const;  // radians/s
  void SetAngularVelocity(float radiansPerSecond);
  void ApplyImpulse(Vec2 impulse);  // units x mass / s, at the centre
  void SetLinearDamping(float perSecond);
  void SetAngularDamping(float perSecond);
  void SetMass(float mass);
  void SetSpeedControl(float slidingFriction, float maxSpeed, float stopSpeed);
  void SetBullet(bool bullet);
  void SetFixedRotation(bool fixed);

  bool IsKinematic() const;
  // A body that follows the network stays kinematic; the choice takes effect once it stops following.
  void SetKinematic(bool kinematic);
  // Carries a kinematic body to `position` during the next step, pushing what is in the way.
  void MovePosition(Vec2 position);

  bool IsAwake() const;
  void SetAwake(bool awake);
  void SetSleepAllowed(bool allowed);

  bool IsTrigger() const;
  void SetTrigger(bool trigger);
  void SetColliderEnabled(bool enabled);
  // The node's layer, 0 to 31, and the layer bits it meets.
  void SetLayer(int layer);
  void SetCollidesWith(uint32_t layers);

  // Switching it on stops the body where it is; switching it off leaves it at rest there with its
  // own type again.
  void SetFollowRemote(bool follow);
  // The owner's latest pose; the body eases there over the next steps.
  void SetRemoteTarget(Vec2 position, float rotationDegrees);
  // Puts it on the target at once: the first pose of a body that has just appeared, or after a jump.
  void SnapToRemoteTarget();

 protected:
  void Wake() override;
  void Shown() override;
  void Hidden() override;
  void Destroyed() override;

 private:
  friend class Bodies;
  void Make();
  void TeleportIfNodeMoved();
  void EaseTowardsRemoteTarget(float seconds);
  void FollowInNode();
  void RememberNodePose();

  BodyId id;
  // The node's pose as this component last wrote or saw it: any other value was set by someone else.
  Vec2 seenPosition;
  float seenRotation = 0;
  int seenLayer = 0;
  bool movePending = false;
  bool hasRemoteTarget = false;
  Vec2 remotePosition;
  float remoteRotation = 0;  // degrees
  Vec2 remoteVelocity;
  float remoteTurnVelocity = 0;
};

// The physics world of each device, and queries that answer with components.
class Bodies {
 public:
  // Made on first use; from then on the device steps it before its components' PhysicsStep.
  static PhysicsWorld& World(Device& device);
  // The component of a body, or null when it has gone.
  static Body* Of(Device& device, BodyId body);

  // Through the world of the device being stepped. A node moved since the last step is found where
  // it is now.
  static Body* RayCast(Vec2 origin, Vec2 direction, float maxDistance = kUnlimited, QueryFilter filter = {},
                       RayHit* hit = nullptr);
  static std::vector<Body*> OverlapCircle(Vec2 centre, float radius, QueryFilter filter = {});

 private:
  friend class Body;
  struct State;
  static State& StateOf(Device& device);
  static void Step(Device& device, float seconds);
  static void TeleportMovedNodes(State& state);
  static void Deliver(Device& device, const PhysicsWorld& world);
};

}  // namespace flickwell::inline platform
