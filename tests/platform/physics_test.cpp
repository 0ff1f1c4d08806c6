/*
 * Exercises PhysicsWorld and SmoothDamp through their public calls. The world tests build a fresh
 * PhysicsWorld, add bodies from small BodyDef helpers, advance with Step, then read back
 * positions, velocities or event lists. Those lists describe the latest step, so a test that
 * follows something over time reads them after each Step. Queries and body edits are checked
 * between steps, with ids handed out by CreateBody. The SmoothDamp tests need no world and hold
 * the damped motion against its closed formula.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace flickwell {
namespace {

// Sixty of these steps make half a second, so a body at speed 3 moves 0.025 per step.
constexpr float kDt = PhysicsWorld::kStepSeconds;

// The type is left at its default, which gives a dynamic body. Rotation is fixed so that contacts
// change nothing but the linear motion the tests measure.
BodyDef Disc(Vec2 position, Vec2 velocity = {}, float radius = 0.258f) {
  return {.position = position, .velocity = velocity, .fixedRotation = true, .shape = {.radius = radius}};
}

BodyDef Wall(Vec2 position, Vec2 halfSize) {
  return {.type = BodyType::Static, .position = position, .shape = {.kind = ShapeKind::Box, .halfSize = halfSize}};
}

// The userData of 99 comes back as triggerData in the events. onCentre picks what counts as
// inside: the other body's centre, or its edge as well.
BodyDef Pocket(Vec2 position, float radius, bool onCentre) {
  return {.type = BodyType::Static,
          .position = position,
          .shape = {.radius = radius, .isTrigger = true, .triggerOnCentre = onCentre},
          .userData = 99};
}

std::string PhaseName(TriggerEvent::Phase phase) {
  switch (phase) {
    case TriggerEvent::Phase::Enter:
      return "enter";
    case TriggerEvent::Phase::Stay:
      return "stay";
    case TriggerEvent::Phase::Exit:
      return "exit";
  }
  // Reached only by a value outside the enum; the text matches no expected phase, so the
  // comparison fails visibly.
  return "?";
}

// One step is enough for each case, because the cap and the stop are both applied within Step.
TEST(PhysicsSpeedControl, CapsFastBodiesStopsSlowOnesAndClearsLeftovers) {
  const struct {
    Vec2 velocity;
    float maxSpeed, stopSpeed;
    Vec2 after;
  } cases[] = {
      {{72, 96}, 100, 0.8f, {60, 80}},  // speed 120 is cut to 100 in the same direction
      {{0.79f, 0}, 100, 0.8f, {0, 0}},
      {{0.8f, 0}, 100, 0.8f, {0.8f, 0}},  // the stop is strictly below
      {{1e-33f, -1e-33f}, kUnlimited, 0, {0, 0}},
  };
  // In the last case stopSpeed is 0 and no speed lies below that, so the strict comparison can't
  // stop the body. The leftover of 1e-33 has to be cleared anyway: its square is too small for a
  // float, yet it would still differ from an exact zero.
  for (const auto& c : cases) {
    PhysicsWorld world;
    const BodyId body =
        world.CreateBody({.velocity = c.velocity, .maxSpeed = c.maxSpeed, .stopSpeed = c.stopSpeed, .shape = {}});
    world.Step();
    const Vec2 after = world.Velocity(body);
    EXPECT_NEAR(after.x, c.after.x, 1e-4f) << c.velocity.x;
    EXPECT_NEAR(after.y, c.after.y, 1e-4f) << c.velocity.x;
    const bool stopped = c.after == Vec2{};
    EXPECT_EQ(after == Vec2{}, stopped) << "a stop is an exact zero: " << c.velocity.x;
    // A body that came to rest is listed for the step in which it stopped; one that still moves
    // leaves the list empty.
    EXPECT_EQ(world.StoppedBodies(), stopped ? std::vector<BodyId>{body} : std::vector<BodyId>{}) << c.velocity.x;
    EXPECT_EQ(world.AllAtRest(), stopped);
  }
}

// The start velocity has length 1, so after step n the speed should be 1 - 2 * kDt * n; after 30
// steps that is 0.5. Friction must shorten the vector without turning it, so neither component may
// change sign.
TEST(PhysicsSpeedControl, SlidingFrictionSlowsEvenlyAndEndsAtRestWithoutReversing) {
  PhysicsWorld world;
  const BodyId body = world.CreateBody({.velocity = {-0.6f, 0.8f}, .slidingFriction = 2, .shape = {}});
  int stoppedAt = 0;
  for (int step = 1; step <= 80; ++step) {
    world.Step();
    const Vec2 velocity = world.Velocity(body);
    EXPECT_LE(velocity.x, 0) << step;
    EXPECT_GE(velocity.y, 0) << step;
    // From step 60 on the formula gives zero or less, while the real speed stays at zero, so the
    // comparison ends here.
    if (step < 60) {
      EXPECT_NEAR(Length(velocity), 1 - 2 * kDt * step, 1e-5f) << step;
    }
    // The list covers one step, so it has to be read inside the loop. If the body were listed
    // again later, stoppedAt would no longer be 0 and the check below would fail.
    if (!world.StoppedBodies().empty()) {
      EXPECT_EQ(stoppedAt, 0) << "reported once";
      stoppedAt = step;
    }
  }
  // 1 unit/s at 2 units/s² lasts half a second: 60 steps, give or take the rounding of the last one.
  EXPECT_GE(stoppedAt, 60);
  EXPECT_LE(stoppedAt, 61);
  EXPECT_EQ(world.Velocity(body), Vec2{});
}

// A disc crosses a pocket. Whatever the step sees at its end, it reports in that same step.
TEST(PhysicsTriggers, ReportTheStepInWhichTheOverlapIsSeen) {
  // With y = 0.1 the centre is within 0.42 once |x| < 0.408, first true at the 64th step with x =
  // -0.4. With the edge counting, the reach is 0.678 and the limit 0.671, first met at the 54th
  // step with x = -0.65.
  const struct {
    bool onCentre;
    float reach;  // centre distance at which the disc counts as inside
  } cases[] = {{true, 0.42f}, {false, 0.42f + 0.258f}};
  for (const auto& c : cases) {
    PhysicsWorld world;
    const BodyId pocket = world.CreateBody(Pocket({0, 0}, 0.42f, c.onCentre));
    const BodyId disc = world.CreateBody(Disc({-2, 0.1f}, {3, 0}));
    std::vector<std::string> expected, seen;
    bool inside = false;
    for (int step = 0; step < 200; ++step) {
      world.Step();
      const bool nowInside = Length(world.Position(disc)) < c.reach;
      // The expected phases come from the positions alone: outside before and after adds nothing,
      // the first step inside is an enter, later ones are stays, and the first step outside again
      // is an exit.
      if (nowInside || inside) expected.push_back(nowInside ? (inside ? "stay" : "enter") : "exit");
      inside = nowInside;
      for (const TriggerEvent& event : world.TriggerEvents()) {
        EXPECT_EQ(event.trigger, pocket);
        EXPECT_EQ(event.other, disc);
        EXPECT_EQ(event.triggerData, 99u);
        seen.push_back(PhaseName(event.phase));
      }
      // Being outside with something already expected means that the exit has just been recorded,
      // so the crossing is complete.
      if (!nowInside && !expected.empty()) break;
    }
    // A full crossing has at least an enter, a stay and an exit. Without this check two empty
    // lists would compare equal and prove nothing.
    ASSERT_GT(expected.size(), 2u) << "the disc never crossed the pocket";
    EXPECT_EQ(seen, expected) << "on centre: " << c.onCentre;
    EXPECT_EQ(world.Velocity(disc), (Vec2{3, 0})) << "a trigger pushes nothing";
    EXPECT_TRUE(world.CollisionEvents().empty());
  }
}

// However the disc goes, the pocket must report one exit in the next step and nothing after that.
// Each case starts from a new world with the disc already inside.
TEST(PhysicsTriggers, EndWhenTheOtherBodyGoesAwayByAnyMeans) {
  const struct {
    const char* how;
    std::function<void(PhysicsWorld&, BodyId)> leave;
  } cases[] = {
      {"collider off", [](PhysicsWorld& w, BodyId b) { w.SetColliderEnabled(b, false); }},
      {"body disabled", [](PhysicsWorld& w, BodyId b) { w.SetEnabled(b, false); }},
      {"body destroyed", [](PhysicsWorld& w, BodyId b) { w.DestroyBody(b); }},
      {"layers apart", [](PhysicsWorld& w, BodyId b) { w.SetLayers(b, 2, kAllLayers); }},
      {"teleported",
       [](PhysicsWorld& w, BodyId b) {
         // At x = 3 the disc is far beyond the 0.678 at which the two circles stop touching.
         w.SetTransform(b, {3, 0}, 0);
       }},
  };
  for (const auto& c : cases) {
    PhysicsWorld world;
    // The pocket accepts layer 1 only. The case that moves the disc to layer 2 therefore ends the
    // overlap without moving either body.
    const BodyId pocket =
        world.CreateBody({.type = BodyType::Static, .shape = {.radius = 0.42f, .isTrigger = true, .collidesWith = 1}});
    BodyDef def = Disc({0.1f, 0});
    def.userData = 7;
    const BodyId disc = world.CreateBody(def);
    world.Step();
    ASSERT_EQ(world.TriggerEvents().size(), 1u) << c.how;
    EXPECT_EQ(world.TriggerEvents()[0].phase, TriggerEvent::Phase::Enter) << c.how;
    // The change itself is made between steps; the exit shows up in the events of the Step that
    // follows.
    c.leave(world, disc);
    world.Step();
    ASSERT_EQ(world.TriggerEvents().size(), 1u) << c.how;
    // Everything is read through this reference before the next Step, which replaces the events.
    const TriggerEvent& exit = world.TriggerEvents()[0];
    EXPECT_EQ(exit.phase, TriggerEvent::Phase::Exit) << c.how;
    EXPECT_EQ(exit.trigger, pocket) << c.how;
    EXPECT_EQ(exit.other, disc) << c.how;
    EXPECT_EQ(exit.otherData, 7u) << "the tag outlives the body: " << c.how;
    world.Step();
    EXPECT_TRUE(world.TriggerEvents().empty()) << c.how;
  }
}

// The first case hits a wall whose near face is at x = 2, the second a disc approaching at 2. In
// both the bodies meet after about 0.35 s, so 120 steps, one second, cover the impact and the time
// after it.
TEST(PhysicsCollisions, ReportEachImpactOnceWithTheSpeedItHadBeforeTheBounce) {
  const struct {
    const char* what;
    BodyDef target;
    Vec2 targetVelocity;
    float closing;
  } cases[] = {
      {"wall", Wall({3, 0}, {1, 5}), {}, 5},
      {"disc coming the other way", Disc({3, 0}), {-2, 0}, 7},
  };
  for (const auto& c : cases) {
    PhysicsWorld world;
    BodyDef moving = Disc({0, 0}, {5, 0});
    moving.shape.restitution = 0.85f;
    // With no threshold, the bounce doesn't depend on how fast the bodies meet.
    moving.shape.bounceThreshold = 0;
    moving.bullet = true;
    BodyDef targetDef = c.target;
    targetDef.velocity = c.targetVelocity;
    targetDef.shape.restitution = 0.85f;
    const BodyId disc = world.CreateBody(moving);
    const BodyId target = world.CreateBody(targetDef);
    std::vector<CollisionEvent> events;
    for (int step = 0; step < 120; ++step) {
      world.Step();
      // The events of one step are gone after the next, so they are gathered each time. A second
      // report of the same impact would raise the count above 1.
      events.insert(events.end(), world.CollisionEvents().begin(), world.CollisionEvents().end());
    }
    ASSERT_EQ(events.size(), 1u) << c.what;
    const CollisionEvent& hit = events[0];
    // The closing speed is the difference of the velocities along x: 5 - (-2) = 7 for the two
    // discs. A speed read after the bounce would be lower, because restitution is 0.85.
    EXPECT_NEAR(hit.impactSpeed, c.closing, 0.01f * c.closing) << c.what;
    // The normal runs from a to b whichever order Box2D chose.
    const float towardsTarget = hit.a == disc ? 1.0f : -1.0f;
    // The pair may be named in either order, so the target is whichever body isn't the disc. The
    // sign above turns the normal to match.
    EXPECT_EQ(hit.a == disc ? hit.b : hit.a, target) << c.what;
    EXPECT_NEAR(hit.normal.x * towardsTarget, 1, 1e-4f) << c.what;
    // For two equal discs the shared speed is (5 - 2) / 2 = 1.5, and the bounce takes off 0.85 * 7
    // / 2 = 2.975, which leaves about -1.5.
    EXPECT_LT(world.Velocity(disc).x, 0) << "it bounced: " << c.what;
  }
}

// Three shapes stand in a row along x, on different layers, so a filter can single out one of
// them. The expected distances are centre minus half extent: 2 - 0.5, 4 - 0.5 and 6 - 0.5.
TEST(PhysicsQueries, RayCastFindsTheFirstShapeItMaySee) {
  PhysicsWorld world;
  const BodyId near = world.CreateBody(Disc({2, 0}, {}, 0.5f));
  BodyDef triggerDef = Pocket({4, 0}, 0.5f, false);
  triggerDef.shape.layer = 4;
  const BodyId trigger = world.CreateBody(triggerDef);
  BodyDef farDef = Wall({6, 0}, {0.5f, 0.5f});
  farDef.shape.layer = 2;
  const BodyId far = world.CreateBody(farDef);
  // The masked case passes a direction of length 3 and still expects 5.5: distances are in world
  // units, whatever the length of the direction. A ray that starts inside a shape ignores it, so
  // from x = 2 the wall is 5.5 - 2 = 3.5 away.
  const struct {
    const char* what;
    Vec2 origin, direction;
    float maxDistance;
    QueryFilter filter;
    std::optional<BodyId> hit;
    float distance;
  } cases[] = {
      {"nearest", {0, 0}, {1, 0}, kUnlimited, {}, near, 1.5f},
      {"masked", {0, 0}, {3, 0}, kUnlimited, {.layers = 2}, far, 5.5f},
      {"trigger asked for", {0, 0}, {1, 0}, kUnlimited, {.layers = 4, .includeTriggers = true}, trigger, 3.5f},
      {"trigger not asked for", {0, 0}, {1, 0}, kUnlimited, {.layers = 4}, std::nullopt, 0},
      {"too short", {0, 0}, {1, 0}, 1.4f, {}, std::nullopt, 0},
      {"from inside a shape", {2, 0}, {1, 0}, kUnlimited, {}, far, 3.5f},
      {"no direction", {0, 0}, {0, 0}, kUnlimited, {}, std::nullopt, 0},
      {"the other way", {0, 0}, {-1, 0}, kUnlimited, {}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const std::optional<RayHit> hit = world.RayCast(c.origin, c.direction, c.maxDistance, c.filter);
    ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.what;
    // Cases that expect no hit end here; the optional must not be read.
    if (!hit) continue;
    EXPECT_EQ(hit->body, *c.hit) << c.what;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
    // The cases that hit run along +x, so the point is the origin plus the distance, and the
    // normal faces back at -1.
    EXPECT_NEAR(hit->point.x, c.origin.x + c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit->normal.x, -1, 1e-4f) << c.what;
  }
  world.SetColliderEnabled(near, false);
  // The trigger at x = 4 is nearer than the wall, but the default filter leaves triggers out.
  EXPECT_EQ(world.RayCast({0, 0}, {1, 0})->body, far) << "a switched-off collider is not seen";
}

TEST(PhysicsQueries, OverlapCircleFindsEveryShapeItTouches) {
  PhysicsWorld world;
  const BodyId touching = world.CreateBody(Disc({0.7f, 0}, {}, 0.25f));
  world.CreateBody(Disc({0.8f, 0.8f}, {}, 0.1f));  // inside the circle's box, outside the circle
  BodyDef wallDef = Wall({0, -1.2f}, {3, 0.3f});
  wallDef.shape.layer = 2;
  const BodyId wall = world.CreateBody(wallDef);
  const BodyId trigger = world.CreateBody(Pocket({-0.5f, 0}, 0.1f, true));
  const struct {
    QueryFilter filter;
    std::vector<BodyId> found;
  } cases[] = {
      {{}, {touching, wall}},
      {{.layers = 2}, {wall}},
      {{.includeTriggers = true}, {touching, wall, trigger}},
  };
  // The vectors are compared element by element, so the order counts too: results come in the
  // order in which the bodies were created.
  for (const auto& c : cases) EXPECT_EQ(world.OverlapCircle({0, 0}, 1, c.filter), c.found) << c.filter.layers;
  world.SetColliderEnabled(touching, false);
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1), std::vector<BodyId>{wall});
  // The switched-off collider is still in the world, and a query can ask for it.
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1, {.includeDisabledColliders = true}), (std::vector<BodyId>{touching, wall}));
  EXPECT_THROW(world.OverlapCircle({0, 0}, -1), std::invalid_argument);
}

// An id is a slot index plus a generation. The second body takes over the first one's slot, so the
// generation is all that tells a stale id from the live one.
TEST(PhysicsBodies, DeadIdsThrowAndAReusedSlotGetsANewGeneration) {
  PhysicsWorld world;
  const BodyId first = world.CreateBody(Disc({0, 0}));
  world.DestroyBody(first);
  const BodyId second = world.CreateBody(Disc({1, 0}));
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second.generation, first.generation);
  EXPECT_FALSE(world.IsAlive(first));
  EXPECT_FALSE(world.IsAlive(BodyId{}));
  EXPECT_TRUE(world.IsAlive(second));
  EXPECT_EQ(world.BodyCount(), 1u);
  // Reads, writes and destruction must all refuse a dead id; a default-made id counts as dead as
  // well.
  const std::function<void(BodyId)> uses[] = {
      [&](BodyId b) { world.Position(b); },
      [&](BodyId b) {
        world.SetVelocity(b, {1, 0});
      },
      [&](BodyId b) {
        world.ApplyImpulse(b, {1, 0});
      },
      [&](BodyId b) { world.SetTrigger(b, true); },
      [&](BodyId b) { world.DestroyBody(b); },
  };
  // If the generation were ignored, these calls would act on the second body, which now sits in
  // the same slot.
  for (const auto& use : uses) {
    EXPECT_THROW(use(first), std::logic_error);
    EXPECT_THROW(use(BodyId{}), std::logic_error);
  }
  EXPECT_EQ(world.Position(second), (Vec2{1, 0})) << "the old id moved nothing";
  EXPECT_EQ(world.Velocity(second), Vec2{});

  // Each definition breaks a single rule and leaves the rest at its default: a circle without
  // radius, a flat box, no mass, a negative stop speed.
  const BodyDef bad[] = {
      {.shape = {.radius = 0}},
      {.shape = {.kind = ShapeKind::Box, .halfSize = {1, 0}}},
      {.mass = 0},
      {.stopSpeed = -1},
  };
  for (const BodyDef& def : bad) EXPECT_THROW(world.CreateBody(def), std::invalid_argument);
  // The four refused definitions left no body behind.
  EXPECT_EQ(world.BodyCount(), 1u);
}

// An impulse changes the velocity by impulse / mass, so 7 on a mass of 0.37 gives about 18.9.
// Reading that speed shows which mass the body has at the moment.
TEST(PhysicsBodies, TheKinematicSwitchKeepsTheGivenMass) {
  PhysicsWorld world;
  BodyDef def = Disc({0, 0});
  def.mass = 0.37f;
  const BodyId man = world.CreateBody(def);
  world.ApplyImpulse(man, {7, 0});
  EXPECT_FLOAT_EQ(world.Velocity(man).x, 7 / 0.37f);

  world.SetVelocity(man, {});
  world.SetKinematic(man, true);
  EXPECT_EQ(world.Type(man), BodyType::Kinematic);
  // A kinematic body takes no impulse, so its velocity stays exactly zero.
  world.ApplyImpulse(man, {7, 0});
  EXPECT_EQ(world.Velocity(man), Vec2{});
  // Something flying into a kinematic body bounces off it and leaves it where it is.
  BodyDef ballDef = Disc({-2, 0}, {4, 0});
  ballDef.shape.restitution = 0.5f;
  const BodyId ball = world.CreateBody(ballDef);
  // The ball has 2 - 0.516 = 1.484 to cover at speed 4, about 0.37 s, so one second is enough for
  // the hit and the way back.
  for (int step = 0; step < 120; ++step) world.Step();
  EXPECT_EQ(world.Position(man), (Vec2{0, 0}));
  EXPECT_LT(world.Velocity(ball).x, 0);

  world.SetKinematic(man, false);
  // Changing the type and freeing the rotation must both leave the mass at 0.37; the same impulse
  // as at the start shows it.
  world.SetFixedRotation(man, false);
  world.ApplyImpulse(man, {7, 0});
  EXPECT_FLOAT_EQ(world.Velocity(man).x, 7 / 0.37f);
  world.SetMass(man, 2);
  // Cleared so that the next reading is the effect of one impulse: 7 / 2 = 3.5.
  world.SetVelocity(man, {});
  world.ApplyImpulse(man, {7, 0});
  EXPECT_FLOAT_EQ(world.Velocity(man).x, 3.5f);

  const BodyId wall = world.CreateBody(Wall({0, 5}, {1, 1}));
  // A static body can't be switched to kinematic; the call throws.
  EXPECT_THROW(world.SetKinematic(wall, true), std::logic_error);
  EXPECT_THROW(world.MovePosition(man, {1, 1}), std::logic_error) << "a dynamic body is not moved into place";
}

// The pusher advances 0.05 along x and 0.01 along y per step and ends at (1, 0.2). It first
// touches the disc at step 10, where the centres are 0.51 apart and the two radii add up to 0.516.
TEST(PhysicsBodies, MovePositionCarriesAKinematicBodyAndPushesWhatIsInTheWay) {
  PhysicsWorld world;
  BodyDef pusherDef = Disc({0, 0});
  pusherDef.type = BodyType::Kinematic;
  const BodyId pusher = world.CreateBody(pusherDef);
  const BodyId disc = world.CreateBody(Disc({1, 0}));
  for (int step = 1; step <= 20; ++step) {
    const Vec2 target = {0.05f * step, 0.01f * step};
    // A target holds for one step, so it is set again before each Step. The body lands on it
    // exactly and keeps no velocity afterwards.
    world.MovePosition(pusher, target);
    world.Step();
    EXPECT_EQ(world.Position(pusher), target) << step;
    EXPECT_EQ(world.Velocity(pusher), Vec2{}) << step;
  }
  EXPECT_GT(world.Position(disc).x, 1.3f) << "pushed along";
  // The solver may leave the discs slightly pressed into each other; 0.01 is the overlap allowed.
  EXPECT_GE(Distance(world.Position(disc), world.Position(pusher)), 0.516f - 0.01f);
}

// The same second is run in frames of 1/60 s and in four parts of 1/240 s each. The velocity is
// passed by reference and carries the motion from call to call, so both runs keep their own.
TEST(PhysicsSmoothDamp, ArrivesWithoutPassingAndAnyCutOfTheTimeGivesTheSameMotion) {
  // The third case starts by moving away from its goal. The last is so fast that with w = 10 the
  // plain curve would cross the goal after 0.1 / 9 = 0.011 s, within the first frame, so it has to
  // be stopped there.
  const struct { float from, to, startVelocity; } cases[] = {{0, 1, 0}, {5, -3, 0}, {0, 1, -4}, {0.9f, 1, 10}};
  for (const auto& c : cases) {
    float coarse = c.from, coarseVelocity = c.startVelocity;
    float fine = c.from, fineVelocity = c.startVelocity;
    for (int frame = 0; frame < 60; ++frame) {
      coarse = SmoothDamp(coarse, c.to, coarseVelocity, 0.2f, kUnlimited, 1 / 60.0f);
      for (int part = 0; part < 4; ++part) fine = SmoothDamp(fine, c.to, fineVelocity, 0.2f, kUnlimited, 1 / 240.0f);
      // Both offsets have the same sign while the value is on its starting side. Going from 0 to
      // 1, a value of 1.1 would give 0.1 * -1 = -0.1 and fail.
      EXPECT_GE((coarse - c.to) * (c.from - c.to), -1e-6f) << c.from << " never on the far side, frame " << frame;
      // The two runs can be stopped at the goal at different moments, so they are compared only
      // while the coarse one is still under way.
      if (coarse != c.to) {
        EXPECT_NEAR(coarse, fine, 1e-4f) << c.from << " frame " << frame;
      }
    }
    // After one second wt is 10, and a start from rest has 11 * e^-10 = 0.0005 of its offset left.
    // From 5 to -3 that is 0.004, within the 0.008 allowed.
    EXPECT_NEAR(coarse, c.to, 1e-3f * std::max(1.0f, std::abs(c.from - c.to))) << c.from;
  }
  // From rest the offset is (1 + wt) e^(-wt) of the start, with w = 2 / smoothTime.
  float velocity = 0;
  // Here w = 10 and t = 0.1, so wt = 1 and the offset is 2 / e = 0.736.
  EXPECT_NEAR(SmoothDamp(1, 0, velocity, 0.2f, kUnlimited, 0.1f), 2 * std::exp(-1.0f), 1e-6f);
  velocity = 3;
  // A frame of zero length must change neither the value nor the velocity.
  EXPECT_EQ(SmoothDamp(1, 0, velocity, 0.2f, kUnlimited, 0), 1);
  EXPECT_EQ(velocity, 3);
}

// The goal (3, 4) is 5 away in the direction (0.6, 0.8), so the vector should match a scalar run
// to 5, split by those factors.
TEST(PhysicsSmoothDamp, TheVectorFollowsTheSameCurveAndKeepsToTheSpeedLimit) {
  Vec2 point, pointVelocity;
  float along = 0, alongVelocity = 0;
  for (int frame = 0; frame < 30; ++frame) {
    point = SmoothDamp(point, {3, 4}, pointVelocity, 0.3f, kUnlimited, 1 / 60.0f);
    along = SmoothDamp(along, 5, alongVelocity, 0.3f, kUnlimited, 1 / 60.0f);
    EXPECT_NEAR(point.x, along * 0.6f, 1e-4f) << frame;
    EXPECT_NEAR(point.y, along * 0.8f, 1e-4f) << frame;
  }
  const float maxSpeed = 5;
  Vec2 slow, slowVelocity;
  float fastest = 0;
  int frames = 0;
  for (; Distance(slow, {30, 40}) > 1e-3f && frames < 2000; ++frames) {
    const Vec2 next = SmoothDamp(slow, {30, 40}, slowVelocity, 0.3f, maxSpeed, 1 / 60.0f);
    // The distance covered in one frame of 1/60 s, times 60, is the speed in units per second.
    fastest = std::max(fastest, Distance(next, slow) * 60);
    slow = next;
  }
  EXPECT_LE(fastest, maxSpeed * 1.01f);
  // The goal is 50 away, so at 5 units/s the trip can't take less than 10 s, or 600 frames.
  EXPECT_GE(frames / 60.0f, 50 / maxSpeed) << "the limit slowed the whole way";
}

}  // namespace
}  // namespace flickwell
