/*
 * Keeps a node and its physics body in agreement, in both directions. Before a step, a pose or
 * layer that differs from the remembered one counts as a change made to the node and goes to the
 * world. After the step the body's pose goes to the node and is remembered, so that the
 * component's own writes are not taken for moves. While there is no body, calls work on the
 * definition or the node instead, and Make later builds the body from both. A body that follows
 * the network is kinematic and is eased towards its last target.
 */
#include <cmath>
#include <stdexcept>

#include "platform/body.h"
#include "platform/body/bodies_state.h"

namespace flickwell::inline platform {

namespace {
void SetWorldRotation(Node& node, float degrees) {
  // The parent's share is taken off: a world rotation of 90 under a parent at 30 needs a local
  // rotation of 60.
  node.localRotation = degrees - (node.Parent() ? node.Parent()->WorldRotation() : 0);
}

// The turn from `from` to `to` the short way round, in degrees.
float ShortestTurn(float from, float to) { return std::remainder(to - from, 360.0f); }
}  // namespace

// ---- life ----

void Body::Wake() { Make(); }

void Body::Make() {
  if (IsMade()) return;
  Device& device = GetDevice();
  Node& node = GetNode();
  BodyDef made = def;
  made.position = node.WorldPosition();
  made.angle = node.WorldRotation() * kRadiansPerDegree;
  // Stored in `def` as well, since SetCollidesWith later sends the layer bit from there along with
  // the new mask.
  made.shape.layer = def.shape.layer = LayerBit(node.layer);
  made.userData = TagOf(*this);
  made.enabled = Enabled();
  if (followRemote) {
    if (def.type == BodyType::Static) throw std::logic_error("a static body has no owner to follow");
    // Only the copy turns kinematic. `def` keeps the body's own type, which SetFollowRemote gives
    // back when following ends.
    made.type = BodyType::Kinematic;
    made.velocity = {};
    made.angularVelocity = 0;
  }
  id = Bodies::World(device).CreateBody(made);
  Bodies::StateOf(device).bodies.push_back(Self<Body>());
  // Without this the first step would compare the node with the zeros the fields start with and
  // teleport the body.
  RememberNodePose();
}

void Body::Shown() {
  if (IsMade()) World().SetEnabled(id, true);
}

void Body::Hidden() {
  if (IsMade()) World().SetEnabled(id, false);
}

void Body::Destroyed() {
  if (!IsMade()) return;
  World().DestroyBody(id);
  id = {};
  // Refs that have already gone null are swept out along with this one.
  std::erase_if(Bodies::StateOf(GetDevice()).bodies, [this](const Ref<Body>& body) { return !body || body == this; });
}

// A generation of 0 marks an id without a body. Destroyed puts the id back to that, so later calls
// take the branch for a body not made.
bool Body::IsMade() const { return id.generation != 0; }

PhysicsWorld& Body::World() const { return Bodies::World(GetDevice()); }

// ---- following the node and the network ----

void Body::RememberNodePose() {
  const Node& node = GetNode();
  seenPosition = node.WorldPosition();
  seenRotation = node.WorldRotation();
  seenLayer = node.layer;
}

void Body::TeleportIfNodeMoved() {
  if (!IsMade()) return;
  Node& node = GetNode();
  // Handled ahead of the early return below, so a new layer gets through even when the node has
  // not moved.
  if (node.layer != seenLayer) SetLayer(node.layer);
  Vec2 position = node.WorldPosition();
  float rotation = node.WorldRotation();
  if (position == seenPosition && rotation == seenRotation) return;
  PhysicsWorld& world = World();
  // A move under way keeps its course; only a turn of the node is taken then.
  world.SetTransform(id, movePending ? world.Position(id) : position, rotation * kRadiansPerDegree);
  seenPosition = position;
  seenRotation = rotation;
}

void Body::EaseTowardsRemoteTarget(float seconds) {
  if (!IsMade() || !followRemote || !hasRemoteTarget) return;
  PhysicsWorld& world = World();
  Vec2 at = world.Position(id);
  Vec2 next = SmoothDamp(at, remotePosition, remoteVelocity, remoteSmoothSeconds, kUnlimited, seconds);
  float angle = world.Angle(id) / kRadiansPerDegree;
  // The target is placed next to the current angle so that easing never goes the long way round:
  // from 350 to 10 the turn is 20, so it eases to 370 rather than back through 340 degrees.
  float target = angle + ShortestTurn(angle, remoteRotation);
  float nextAngle = SmoothDamp(angle, target, remoteTurnVelocity, remoteSmoothSeconds, kUnlimited, seconds);
  // Only the angle is set directly; passing `at` leaves the position to the move below.
  if (nextAngle != angle) world.SetTransform(id, at, nextAngle * kRadiansPerDegree);
  // Moved rather than put there, so that what it passes through on its way is touched as it was.
  if (next != at) {
    world.MovePosition(id, next);
    movePending = true;
  }
}

void Body::FollowInNode() {
  // A move lasts one step, so the flag is cleared before any of the early returns.
  movePending = false;
  if (!IsMade()) return;
  PhysicsWorld& world = World();
  // A static or disabled body does not drive its node, though moves of the node still reach it
  // through TeleportIfNodeMoved.
  if (world.Type(id) == BodyType::Static || !world.IsEnabled(id)) return;
  Node& node = GetNode();
  Vec2 position = world.Position(id);
  float angle = world.Angle(id);
  // Written only when they changed, so that a resting body leaves its node exactly as it was set.
  if (position != seenPosition) node.SetWorldPosition(position);
  // Compared in radians, converted just as when the node's rotation was handed to the world, so an
  // angle that came back unchanged compares equal.
  if (angle != seenRotation * kRadiansPerDegree) SetWorldRotation(node, angle / kRadiansPerDegree);
  // Read back from the node rather than copied from the body: passing through the parent's
  // transform can round the values, and the difference would look like a move at the next step.
  RememberNodePose();
}

// ---- pose and motion ----

Vec2 Body::Position() const { return IsMade() ? World().Position(id) : GetNode().WorldPosition(); }

float Body::Rotation() const { return IsMade() ? World().Angle(id) / kRadiansPerDegree : GetNode().WorldRotation(); }

Vec2 Body::Velocity() const { return IsMade() ? World().Velocity(id) : def.velocity; }

void Body::SetVelocity(Vec2 velocity) {
  if (IsMade())
    World().SetVelocity(id, velocity);
  else
    def.velocity = velocity;
}

float Body::AngularVelocity() const { return IsMade() ? World().AngularVelocity(id) : def.angularVelocity; }

void Body::SetAngularVelocity(float radiansPerSecond) {
  if (IsMade())
    World().SetAngularVelocity(id, radiansPerSecond);
  else
    def.angularVelocity = radiansPerSecond;
}

void Body::ApplyImpulse(Vec2 impulse) {
  if (IsMade()) {
    World().ApplyImpulse(id, impulse);
  } else if (def.type == BodyType::Dynamic && !followRemote) {
    // A mass of zero or less counts as 1 here. With mass 2, an impulse of (6, 0) adds (3, 0) to
    // the starting velocity.
    float mass = def.mass > 0 ? def.mass : 1;
    def.velocity += impulse / mass;
  }
}

void Body::SetLinearDamping(float perSecond) {
  def.linearDamping = perSecond;
  if (IsMade()) World().SetLinearDamping(id, perSecond);
}

void Body::SetAngularDamping(float perSecond) {
  def.angularDamping = perSecond;
  if (IsMade()) World().SetAngularDamping(id, perSecond);
}

void Body::SetMass(float mass) {
  if (IsMade()) World().SetMass(id, mass);
  def.mass = mass;
}

void Body::SetSpeedControl(float slidingFriction, float maxSpeed, float stopSpeed) {
  if (IsMade()) World().SetSpeedControl(id, slidingFriction, maxSpeed, stopSpeed);
  def.slidingFriction = slidingFriction, def.maxSpeed = maxSpeed, def.stopSpeed = stopSpeed;
}

void Body::SetBullet(bool bullet) {
  def.bullet = bullet;
  if (IsMade()) World().SetBullet(id, bullet);
}

void Body::SetFixedRotation(bool fixed) {
  def.fixedRotation = fixed;
  if (IsMade()) World().SetFixedRotation(id, fixed);
}

bool Body::IsKinematic() const {
  if (IsMade()) return World().Type(id) == BodyType::Kinematic;
  return followRemote || def.type == BodyType::Kinematic;
}

void Body::SetKinematic(bool kinematic) {
  if (def.type == BodyType::Static) throw std::logic_error("a static body stays static");
  def.type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  // While the body follows the network only `def` changes, and SetFollowRemote reads the choice
  // from there later.
  if (IsMade() && !followRemote) World().SetKinematic(id, kinematic);
}

void Body::MovePosition(Vec2 position) {
  if (!IsMade()) {
    // There is nothing to carry yet, so the node itself moves and Make takes its position from
    // there.
    GetNode().SetWorldPosition(position);
    return;
  }
  World().MovePosition(id, position);
  movePending = true;
}

// ---- sleep, collider and layers ----

bool Body::IsAwake() const { return IsMade() && World().IsAwake(id); }

void Body::SetAwake(bool awake) {
  if (IsMade()) World().SetAwake(id, awake);
}

void Body::SetSleepAllowed(bool allowed) {
  def.sleepAllowed = allowed;
  if (IsMade()) World().SetSleepAllowed(id, allowed);
}

bool Body::IsTrigger() const { return IsMade() ? World().IsTrigger(id) : def.shape.isTrigger; }

void Body::SetTrigger(bool trigger) {
  def.shape.isTrigger = trigger;
  if (IsMade()) World().SetTrigger(id, trigger);
}

void Body::SetColliderEnabled(bool enabled) {
  if (IsMade()) World().SetColliderEnabled(id, enabled);
}

void Body::SetLayer(int layer) {
  // Both are written together, or TeleportIfNodeMoved would see a changed layer and set it again.
  GetNode().layer = seenLayer = layer;
  // Layer 3 gives the bit 8; a layer outside 0 to 31 falls back to the bit of layer 0.
  def.shape.layer = LayerBit(layer);
  if (IsMade()) World().SetLayers(id, def.shape.layer, def.shape.collidesWith);
}

void Body::SetCollidesWith(uint32_t layers) {
  def.shape.collidesWith = layers;
  if (IsMade()) World().SetLayers(id, def.shape.layer, layers);
}

// ---- following the owner ----

void Body::SetFollowRemote(bool follow) {
  // Repeating the current setting must not drop the target or stop the body.
  if (follow == followRemote) return;
  if (follow && def.type == BodyType::Static) throw std::logic_error("a static body has no owner to follow");
  followRemote = follow;
  // A target from an earlier spell of following is forgotten, so the body rests until
  // SetRemoteTarget gives a new one.
  hasRemoteTarget = false;
  remoteVelocity = {};
  remoteTurnVelocity = 0;
  if (!IsMade()) return;
  PhysicsWorld& world = World();
  world.SetKinematic(id, follow || def.type == BodyType::Kinematic);
  world.SetVelocity(id, {});
  world.SetAngularVelocity(id, 0);
}

void Body::SetRemoteTarget(Vec2 position, float rotationDegrees) {
  remotePosition = position;
  remoteRotation = rotationDegrees;
  hasRemoteTarget = true;
}

void Body::SnapToRemoteTarget() {
  if (!hasRemoteTarget) return;
  // Speed built up while easing belongs to the old course and would otherwise carry the body past
  // the target on the next step.
  remoteVelocity = {};
  remoteTurnVelocity = 0;
  Node& node = GetNode();
  node.SetWorldPosition(remotePosition);
  SetWorldRotation(node, remoteRotation);
  // Without a body the node's new pose is enough, as Make reads it.
  if (!IsMade()) return;
  World().SetTransform(id, remotePosition, remoteRotation * kRadiansPerDegree);
  // The node was moved here by the component itself; remembering the pose keeps the next step from
  // teleporting the body again.
  RememberNodePose();
}

}  // namespace flickwell::inline platform
