// The carrom board as the match builds it, with the game's constants, played hard.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/physics.h"

namespace flickwell {
namespace {

constexpr float kFieldHalf = 6;      // units from the centre to a cushion
constexpr float kWallThickness = 2;  // units
constexpr float kStrikerRadius = 0.335f;
constexpr float kStrikerMass = 1;
constexpr float kManRadius = 0.258f;
constexpr float kManMass = 0.37f;
constexpr float kDamping = 0.7f;       // 1/s
constexpr float kSlidingFriction = 2;  // units/s²
constexpr float kRestitution = 0.85f;
constexpr float kMaxSpeed = 100;        // units/s
constexpr float kStopSpeed = 0.8f;      // units/s
constexpr float kPocketCorner = 5.58f;  // units: both coordinates of a pocket's centre
constexpr float kPocketReach = 0.42f;   // units: a disc whose centre comes this close is caught
constexpr float kBaseLineY = 4.1f;      // units
constexpr float kBaseLineHalfLength = 3.55f;
// The square makes weak drags fine and strong ones hard: full power 2.5 gives 7 * 6.25 = 43.75,
// and at mass 1 that is also the speed in units/s.
constexpr float kShotImpulse = 7;       // x power²
constexpr float kMaxPower = 2.5f;       // a drag is counted up to 2.5 units
constexpr float kSpotSpacing = 0.536f;  // units between the start spots along a row
constexpr float kRowSpacing = 0.464f;   // units between rows
constexpr float kRestLimit = 3.5f;      // s: every shot must be over by then
// Adding a half rounds to the nearest step; a quotient just under a whole number would otherwise
// lose one.
constexpr int kRestLimitSteps = static_cast<int>(kRestLimit / PhysicsWorld::kStepSeconds + 0.5f);

// Each layer is a bit of its own, so that masks such as collidesWith can combine them.
constexpr uint32_t kDiscLayer = 1;
constexpr uint32_t kCushionLayer = 2;
constexpr uint32_t kPocketLayer = 4;

// Derives ranges from the raw generator, as shared code must: the standard distributions differ between
// standard libraries.
float Uniform(std::mt19937& random, float low, float high) {
  // Divides by 2^32 in double, so a draw of 2147483648 gives the middle of the range. Narrowing to
  // float can round the largest draws up to 1, so high itself can come back.
  return low + (high - low) * static_cast<float>(random() / 4294967296.0);
}

// The overlaps start at 0 and only grow, so a shot in which nothing touched reports 0 and not a
// negative gap.
struct ShotResult {
  int steps = 0;
  bool rested = false;
  int potted = 0;
  float worstCushionOverlap = 0;  // units a disc reached past the inner edge of a cushion
  float worstDiscOverlap = 0;     // units two discs sank into each other at the end of any step
};

// A board for many shots: place the striker, shoot, then play until rest. A caught disc is
// disabled, not destroyed, so its id stays valid and Reset can bring it back. The step time and
// count run on across shots and resets.
class CarromBoard {
 public:
  CarromBoard() {
    // A cushion's centre lies at 6 + 1 = 7 and its half thickness is 1, so its inner face is at 6.
    // The half length of 8 makes the cushions overlap at the corners and leaves no gap there.
    const float middle = kFieldHalf + kWallThickness / 2;
    const float length = kFieldHalf + kWallThickness;
    for (const Vec2 at : {Vec2{0, middle}, Vec2{0, -middle}}) AddCushion(at, {length, kWallThickness / 2});
    for (const Vec2 at : {Vec2{middle, 0}, Vec2{-middle, 0}}) AddCushion(at, {kWallThickness / 2, length});
    for (int i = 0; i < 4; ++i) {
      // The low bit of i picks the side in x and the high bit the side in y: 0 is (-, -), 1 is (+,
      // -), 2 is (-, +) and 3 is (+, +).
      const Vec2 corner = {i % 2 ? kPocketCorner : -kPocketCorner, i / 2 ? kPocketCorner : -kPocketCorner};
      // The trigger goes by a disc's centre, so the reach is the same for the striker and the
      // smaller men; their radii add nothing to it.
      pockets[i] = world.CreateBody({.type = BodyType::Static,
                                     .position = corner,
                                     .shape = {.radius = kPocketReach,
                                               .isTrigger = true,
                                               .triggerOnCentre = true,
                                               .layer = kPocketLayer,
                                               .collidesWith = kDiscLayer}});
    }
    striker = AddDisc({0, -kBaseLineY}, kStrikerRadius, kStrikerMass);
    // The men are kept in the order of the spots, which Reset relies on to put each one back on
    // its own spot.
    for (const Vec2 spot : StartSpots()) men.push_back(AddDisc(spot, kManRadius, kManMass));
  }

  static std::vector<Vec2> StartSpots() {
    const float s = kSpotSpacing;
    // The row spacing is about 0.866 of the spot spacing, so the spots form equal triangles with
    // neighbours some 0.536 apart. Two men touch at 0.516, which leaves about 0.02 between them at
    // the start.
    const float h = kRowSpacing;
    std::vector<Vec2> spots = {{0, 0}};  // the queen
    const Vec2 white[] = {{s, 0}, {-s / 2, h}, {-s / 2, -h}, {1.5f * s, h}, {1.5f * s, -h}};
    for (const Vec2 spot : white) spots.push_back(spot);
    // The black spots are the white ones turned half round the centre, so the two colours start
    // with equal chances and no spot is used twice.
    for (const Vec2 spot : white) spots.push_back(-spot);
    return spots;
  }

  void Reset() {
    const std::vector<Vec2> spots = StartSpots();
    for (size_t i = 0; i < men.size(); ++i) PutBack(men[i], spots[i]);
    PutBack(striker, {0, -kBaseLineY});
  }

  // The striker goes on a base line only where it touches no disc.
  bool PlaceStriker(Vec2 at) {
    // Taken off first, or the query would find the striker itself when it already stands there. On
    // a taken spot it stays off the board until a later call finds room.
    world.SetEnabled(striker, false);
    const bool free = world.OverlapCircle(at, kStrikerRadius, {.layers = kDiscLayer}).empty();
    if (free) PutBack(striker, at);
    return free;
  }

  void Shoot(Vec2 direction, float power) {
    // The direction is normalized, so its length doesn't matter and power alone sets the strength.
    world.ApplyImpulse(striker, Normalized(direction) * (kShotImpulse * power * power));
  }

  // Steps until everything rests, catching discs in the pockets as the match does: a caught disc leaves
  // the board at once.
  ShotResult Play(int maxSteps) {
    ShotResult result;
    while (result.steps < maxSteps) {
      // Only the step itself is timed; catching discs and measuring overlaps stay out of the
      // average.
      const auto started = std::chrono::steady_clock::now();
      world.Step();
      stepTime += std::chrono::steady_clock::now() - started;
      ++stepCount;
      ++result.steps;
      for (const TriggerEvent& event : world.TriggerEvents()) {
        // Leaving a pocket isn't a catch. The caught disc is disabled at once, so it counts once
        // and is missing from the measurements below.
        if (event.phase != TriggerEvent::Phase::Enter || !IsPocket(event.trigger)) continue;
        world.SetEnabled(event.other, false);
        ++result.potted;
      }
      for (const BodyId disc : OnBoard()) {
        const Vec2 at = world.Position(disc);
        // The larger coordinate tells which cushion is nearest. A striker at x = 5.7 reaches 5.7 +
        // 0.335 - 6 = 0.035 past the edge; a disc clear of the cushions gives a negative value,
        // which the maximum drops.
        const float reach = std::max(std::abs(at.x), std::abs(at.y)) + Radius(disc) - kFieldHalf;
        result.worstCushionOverlap = std::max(result.worstCushionOverlap, reach);
      }
      result.worstDiscOverlap = std::max(result.worstDiscOverlap, WorstDiscOverlap());
      // Looked at after the step, so even a board already at rest counts one step. If maxSteps
      // runs out first, rested stays false.
      if (world.AllAtRest()) {
        result.rested = true;
        break;
      }
    }
    return result;
  }

  std::vector<BodyId> OnBoard() const {
    std::vector<BodyId> discs;
    if (world.IsEnabled(striker)) discs.push_back(striker);
    for (const BodyId man : men) {
      if (world.IsEnabled(man)) discs.push_back(man);
    }
    return discs;
  }

  size_t MenOnBoard() const { return OnBoard().size() - (world.IsEnabled(striker) ? 1 : 0); }

  float WorstDiscOverlap() const {
    const std::vector<BodyId> discs = OnBoard();
    float worst = 0;
    for (size_t i = 0; i < discs.size(); ++i) {
      for (size_t j = i + 1; j < discs.size(); ++j) {
        // Two men with centres 0.5 apart have a gap of 0.5 - 0.516 = -0.016, which counts as an
        // overlap of 0.016.
        const float gap =
            Distance(world.Position(discs[i]), world.Position(discs[j])) - Radius(discs[i]) - Radius(discs[j]);
        worst = std::max(worst, -gap);
      }
    }
    return worst;
  }

  // Lists the striker first and then the men in their fixed order, leaving out discs that are off
  // the board. Two lists can be compared value by value only if the same discs are still on both
  // boards.
  std::vector<float> Coordinates() const {
    std::vector<float> all;
    for (const BodyId disc : OnBoard()) {
      all.push_back(world.Position(disc).x);
      all.push_back(world.Position(disc).y);
    }
    return all;
  }

  // Any id but the striker's gets a man's radius, so only discs may be passed.
  float Radius(BodyId disc) const { return disc == striker ? kStrikerRadius : kManRadius; }
  bool IsPocket(BodyId body) const { return std::find(pockets.begin(), pockets.end(), body) != pockets.end(); }

  PhysicsWorld world{{.sleepAllowed = false}};
  BodyId striker;
  std::vector<BodyId> men;  // the queen first, then five white and five black
  std::array<BodyId, 4> pockets;
  std::chrono::steady_clock::duration stepTime{};
  long stepCount = 0;

 private:
  void AddCushion(Vec2 centre, Vec2 halfSize) {
    // With a bounce threshold of 0 even slow hits rebound, and without friction a cushion doesn't
    // slow a disc that slides along it.
    world.CreateBody({.type = BodyType::Static,
                      .position = centre,
                      .shape = {.kind = ShapeKind::Box,
                                .halfSize = halfSize,
                                .restitution = kRestitution,
                                .bounceThreshold = 0,
                                .friction = 0,
                                .layer = kCushionLayer}});
  }

  BodyId AddDisc(Vec2 at, float radius, float mass) {
    // As a bullet, a disc is swept against other moving discs too; otherwise a fast one could jump
    // past another between two steps. Without friction or rotation, a hit changes only the
    // straight motion.
    return world.CreateBody(
        {.position = at,
         .linearDamping = kDamping,
         .mass = mass,
         .slidingFriction = kSlidingFriction,
         .maxSpeed = kMaxSpeed,
         .stopSpeed = kStopSpeed,
         .fixedRotation = true,
         .bullet = true,
         .sleepAllowed = false,
         .shape = {
             .radius = radius, .restitution = kRestitution, .bounceThreshold = 0, .friction = 0, .layer = kDiscLayer}});
  }

  void PutBack(BodyId disc, Vec2 at) {
    world.SetEnabled(disc, true);
    world.SetTransform(disc, at, 0);
    // Clears what is left of the last shot's motion, or the disc would set off from its new place.
    world.SetVelocity(disc, {});
  }
};

// One random shot: a free spot on either base line, any direction, any power.
bool PlayRandomShot(CarromBoard& board, std::mt19937& random, ShotResult& result) {
  const float side = random() % 2 ? kBaseLineY : -kBaseLineY;
  bool placed = false;
  for (int attempt = 0; attempt < 20 && !placed; ++attempt) {
    placed = board.PlaceStriker({Uniform(random, -kBaseLineHalfLength, kBaseLineHalfLength), side});
  }
  if (!placed) return false;
  // The angle is drawn in a statement of its own. Two draws among the arguments of one call could
  // happen in either order and would break the repeatability of a seed.
  const float angle = Uniform(random, 0, 2 * 3.14159265f);
  board.Shoot({std::cos(angle), std::sin(angle)}, Uniform(random, 0, kMaxPower));
  // Plays up to four times the limit, so a slow shot shows how long it really took and isn't just
  // cut off at the limit.
  result = board.Play(4 * kRestLimitSteps);
  if (board.MenOnBoard() < 3) board.Reset();
  return true;
}

// Takes a copy, so sorting leaves the caller's order alone, and picks the rank rounded down: of
// 2000 values, 0.9 gives index 1799 and 1 gives the largest. The values must not be empty, as
// size() - 1 would wrap round.
float Percentile(std::vector<float> values, float fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * (values.size() - 1))];
}

TEST(CarromBoard, RandomShotsStayOnTheBoardKeepDiscsApartAndComeToRestInTime) {
  constexpr int kShots = 2000;
  // Box2D lets touching shapes sink into each other by about 0.005 units; a disc that slips past another
  // within one step sinks by far more.
  constexpr float kOverlapTolerance = 0.02f;  // units
  CarromBoard board;
  // The fixed seed replays the same shots in every run, so the index in firstBadShot leads back to
  // the same shot.
  std::mt19937 random(20240611);
  std::vector<float> restSeconds;
  float worstAtRest = 0, worstInFlight = 0, worstCushion = 0;
  int potted = 0, unplaced = 0, firstBadShot = -1;
  for (int shot = 0; shot < kShots; ++shot) {
    ShotResult result;
    if (!PlayRandomShot(board, random, result)) {
      ++unplaced;
      continue;
    }
    const float atRest = board.WorstDiscOverlap();
    // The worst overlap in flight is checked besides the one at rest, since discs that passed
    // through each other may lie well apart in the end.
    const bool bad = !result.rested || result.steps > kRestLimitSteps || atRest > kOverlapTolerance ||
                     result.worstDiscOverlap > kOverlapTolerance || result.worstCushionOverlap > kOverlapTolerance;
    if (bad && firstBadShot < 0) firstBadShot = shot;
    restSeconds.push_back(result.steps * PhysicsWorld::kStepSeconds);
    worstAtRest = std::max(worstAtRest, atRest);
    worstInFlight = std::max(worstInFlight, result.worstDiscOverlap);
    worstCushion = std::max(worstCushion, result.worstCushionOverlap);
    potted += result.potted;
  }
  EXPECT_EQ(firstBadShot, -1) << "the first shot that broke a rule";
  EXPECT_LE(worstAtRest, kOverlapTolerance);
  EXPECT_LE(worstInFlight, kOverlapTolerance);
  EXPECT_LE(worstCushion, kOverlapTolerance);
  EXPECT_LE(Percentile(restSeconds, 1), kRestLimit);
  // Fewer than 20 of the 2000 shots may go unplaced, and more than 100 discs must be potted, so
  // that the limits above were tested on real play.
  EXPECT_LT(unplaced, kShots / 100) << "the striker almost always finds a spot";
  EXPECT_GT(potted, kShots / 20) << "pockets take discs";

  const double microseconds = std::chrono::duration<double, std::micro>(board.stepTime).count();
  std::printf(
      "%zu shots, %ld steps, %.2f us a step; %d potted; at rest after (s): median %.2f, 90%% %.2f, 99%% %.2f, "
      "max %.2f; deepest overlap (units): discs at rest %.4f, discs in flight %.4f, cushions %.4f\n",
      restSeconds.size(), board.stepCount, microseconds / board.stepCount, potted, Percentile(restSeconds, 0.5f),
      Percentile(restSeconds, 0.9f), Percentile(restSeconds, 0.99f), Percentile(restSeconds, 1), worstAtRest,
      worstInFlight, worstCushion);
}

// A straight shot into a pocket, from the middle and from both base lines, at a full shot's speed, at a
// struck man's top speed and far beyond.
TEST(CarromBoard, StraightShotsIntoAPocketAreCaughtAsTheCentreArrives) {
  const Vec2 spots[] = {
      {0, 0}, {-kBaseLineHalfLength, -kBaseLineY}, {kBaseLineHalfLength, kBaseLineY}, {0, kBaseLineY}};
  // 7 * 2.5 * 2.5 / 1 = 43.75 units/s. A lossless head-on hit gives the lighter man 2 / 1.37 times
  // that, about 63.9, and the last speed is the cap of 100.
  const float fullShot = kShotImpulse * kMaxPower * kMaxPower / kStrikerMass;
  const float struckMan = 2 * kStrikerMass / (kStrikerMass + kManMass) * fullShot;  // as if nothing were lost
  const float speeds[] = {20, fullShot, struckMan, kMaxSpeed};
  for (int pocket = 0; pocket < 4; ++pocket) {
    for (const Vec2 spot : spots) {
      for (const float speed : speeds) {
        CarromBoard board;
        // With the men off the board nothing can deflect the striker, and every spot is free to
        // place it on.
        for (const BodyId man : board.men) board.world.SetEnabled(man, false);
        const Vec2 target = board.world.Position(board.pockets[pocket]);
        board.PlaceStriker(spot);
        board.world.SetVelocity(board.striker, Normalized(target - spot) * speed);
        bool caught = false;
        for (int step = 0; step < kRestLimitSteps && !caught; ++step) {
          board.world.Step();
          // Worked out from the position after the step, apart from the trigger. The two must
          // agree after every step, so a catch that comes a step early or late fails, as does a
          // disc that jumps over the pocket.
          const bool inside = Distance(board.world.Position(board.striker), target) < kPocketReach;
          for (const TriggerEvent& event : board.world.TriggerEvents()) {
            if (event.phase != TriggerEvent::Phase::Enter) continue;
            EXPECT_EQ(event.trigger, board.pockets[pocket]) << "the pocket aimed at";
            caught = true;
          }
          EXPECT_EQ(caught, inside) << "pocket " << pocket << " from " << spot.x << "," << spot.y << " at " << speed
                                    << ", step " << step;
        }
        EXPECT_TRUE(caught) << "pocket " << pocket << " from " << spot.x << "," << spot.y << " at " << speed;
      }
    }
  }
}

// After its shot a striker's speed control is over; a man running into it then must not set it creeping.
TEST(CarromBoard, AStrikerStruckAgainAfterItStoppedRestsQuickly) {
  // The second case turns sliding friction off and expects a slow stop. It shows that the friction
  // is what brings the striker to rest, and that this setup can tell the difference.
  const struct {
    float slidingFriction;
    bool restsQuickly;
  } cases[] = {{kSlidingFriction, true}, {0, false}};
  for (const auto& c : cases) {
    CarromBoard board;
    PhysicsWorld& world = board.world;
    for (const BodyId man : board.men) {
      world.SetEnabled(man, false);
      world.SetSpeedControl(man, c.slidingFriction, kMaxSpeed, kStopSpeed);
    }
    ASSERT_TRUE(board.PlaceStriker({0, -kBaseLineY}));
    // A weak shot, 7 * 0.49 = 3.43 units/s, with no other disc on the board to meet.
    board.Shoot({0, 1}, 0.7f);
    ASSERT_TRUE(board.Play(kRestLimitSteps).rested);
    // A stop speed of 0 takes away the cut-off that halts slow discs, so from here only damping
    // and sliding friction can slow the striker.
    world.SetSpeedControl(board.striker, c.slidingFriction, kMaxSpeed, 0);

    const BodyId man = board.men[1];
    const Vec2 struck = world.Position(board.striker);
    world.SetEnabled(man, true);
    // One unit to the left and slightly above, so the man starts clear of the striker and hits it
    // a little off centre at up to 4 units/s.
    world.SetTransform(man, struck + Vec2{-1, 0.1f}, 0);
    world.SetVelocity(man, {4, 0});
    const ShotResult result = board.Play(static_cast<int>(3 / PhysicsWorld::kStepSeconds));
    // Makes sure that the hit took place; a striker that was never touched would be at rest for no
    // good reason.
    EXPECT_GT(Distance(world.Position(board.striker), struck), 0.05f) << "the man hit the striker";
    EXPECT_EQ(result.rested && result.steps * PhysicsWorld::kStepSeconds <= 1.5f, c.restsQuickly)
        << "sliding friction " << c.slidingFriction << ": " << result.steps << " steps";
  }
}

TEST(CarromBoard, TheSameShotsGiveBitIdenticalBoards) {
  CarromBoard first, second;
  // Each board has its own generator with the same seed. How many draws a shot takes depends on
  // which spots are free, so the first difference between the boards would also drive the later
  // shots apart.
  std::mt19937 firstRandom(7), secondRandom(7);
  for (int shot = 0; shot < 100; ++shot) {
    ShotResult firstResult, secondResult;
    ASSERT_EQ(PlayRandomShot(first, firstRandom, firstResult), PlayRandomShot(second, secondRandom, secondResult));
    ASSERT_EQ(firstResult.steps, secondResult.steps) << shot;
    const std::vector<float> a = first.Coordinates();
    const std::vector<float> b = second.Coordinates();
    // Checked before the bytes are compared, since memcmp reads the same length from both lists.
    ASSERT_EQ(a.size(), b.size()) << shot;
    // Compares bits, not values, so even 0 against -0 counts as a difference.
    ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << shot;
  }
}

}  // namespace
}  // namespace flickwell
