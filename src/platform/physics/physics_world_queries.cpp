/*
 * Answers questions about the world without changing it: the nearest shape along a ray, the bodies
 * a circle touches, and whether anything still moves. Box2D walks its tree for RayCast and
 * OverlapCircle, and their callbacks turn each fixture into a slot index, drop it if QuerySees
 * refuses it, and hand back the rest by BodyId.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/physics.h"
#include "platform/physics/world_state.h"

namespace flickwell::inline platform {
namespace {

// Box2D casts segments, not rays. The board is 12 units across, so this reaches past anything on it.
constexpr float kUnlimitedRayLength = 10000.0f;  // units

struct ClosestHit final : b2RayCastCallback {
  ClosestHit(const PhysicsWorld::State& state, const QueryFilter& filter) : state(state), filter(filter) {}

  // Fixtures arrive in no order of distance. Returning the fraction clips the segment there, so a
  // later report is nearer and may overwrite the hit.
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    const uint32_t index = PhysicsWorld::State::IndexOf(fixture);
    if (!state.QuerySees(state.slots[index], filter)) return -1;  // as if it were not there
    hit = RayHit{.body = state.IdOf(index),
                 .userData = state.slots[index].userData,
                 .point = FromBox2d(point),
                 .normal = FromBox2d(normal)};
    hitFraction = fraction;
    return fraction;  // only nearer shapes from now on
  }

  const PhysicsWorld::State& state;
  const QueryFilter& filter;
  std::optional<RayHit> hit;
  float hitFraction = 0;
};

}  // namespace

bool PhysicsWorld::State::QuerySees(const Slot& slot, const QueryFilter& filter) const {
  // One shared layer bit is enough: layer 4 against filter layers 6 gives 4 and passes, layer 1
  // gives 0. The slot's collidesWith plays no part.
  return (slot.colliderEnabled || filter.includeDisabledColliders) && (slot.layer & filter.layers) &&
         (!slot.isTrigger || filter.includeTriggers);
}

std::optional<RayHit> PhysicsWorld::RayCast(Vec2 origin, Vec2 direction, float maxDistance, QueryFilter filter) const {
  const Vec2 unit = Normalized(direction);
  // The negated comparison turns away NaN as well as zero and negative distances.
  if (unit == Vec2{} || !(maxDistance > 0)) return std::nullopt;
  const float length = std::isfinite(maxDistance) ? maxDistance : kUnlimitedRayLength;
  ClosestHit closest(*state, filter);
  state->world.RayCast(&closest, ToBox2d(origin), ToBox2d(origin + unit * length));
  // Box2D gives a fraction of the segment: with an infinite maxDistance, 0.0005 of 10000 is 5
  // units.
  if (closest.hit) closest.hit->distance = closest.hitFraction * length;
  return closest.hit;
}

std::vector<BodyId> PhysicsWorld::OverlapCircle(Vec2 centre, float radius, QueryFilter filter) const {
  if (!(radius >= 0)) throw std::invalid_argument("PhysicsWorld: a circle needs a radius of zero or more");
  b2CircleShape probe;
  probe.m_radius = radius;
  const b2Transform place(ToBox2d(centre), b2Rot(0));
  b2AABB bounds;
  probe.ComputeAABB(&bounds, place, 0);
  std::vector<BodyId> found;
  FixtureQuery query([&](b2Fixture* fixture) {
    const uint32_t index = State::IndexOf(fixture);
    if (!state->QuerySees(state->slots[index], filter)) return;
    // The tree query compares only bounding boxes, which Box2D fattens, so the shapes themselves
    // still need a test.
    if (b2TestOverlap(&probe, 0, fixture->GetShape(), 0, place, fixture->GetBody()->GetTransform())) {
      found.push_back(state->IdOf(index));
    }
  });
  state->world.QueryAABB(&query, bounds);
  // The tree's order depends on its history; slot order does not.
  std::sort(found.begin(), found.end(), [](BodyId a, BodyId b) { return a.index < b.index; });
  return found;
}

bool PhysicsWorld::AllAtRest() const {
  // Free slots, static bodies and disabled bodies count as resting, and so does spinning on the
  // spot. The exact comparison with zero relies on SlowAndStop, which writes tiny leftover speeds
  // as zero.
  return std::none_of(state->slots.begin(), state->slots.end(), [](const State::Slot& slot) {
    if (!slot.body || slot.body->GetType() == b2_staticBody || !slot.body->IsEnabled()) return false;
    const b2Vec2 velocity = slot.body->GetLinearVelocity();
    return velocity.x != 0 || velocity.y != 0;
  });
}

}  // namespace flickwell::inline platform
