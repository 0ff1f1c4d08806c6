/*
 * Runs real physics steps on a Device and checks that Body components, their nodes and the Bodies
 * queries agree. The tests build nodes and bodies inside Run, call Steps outside it, and compare
 * positions, or the lines written by Journal components, with values worked out by hand. Run also
 * settles which world a query without a device argument looks into, so those queries stay inside
 * it. Bodies needed after the Run that made them are kept as Ref<Body>.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/body.h"

namespace flickwell {
namespace {

// One Step of this length makes one physics step, which the stepper count in the first test
// confirms. A speed of 12 therefore moves a body 12 / 120 = 0.1 a step.
constexpr double kOneStepSeconds = 1.0 / 120;

// Sleeping is off, so no result depends on when the engine would put a slow disc to rest.
BodyDef Disc(float radius = 0.25f) {
  BodyDef def;
  def.shape.radius = radius;
  def.sleepAllowed = false;
  return def;
}

// Static and a trigger: it reports what overlaps it but pushes nothing away, so a disc passes
// straight through.
BodyDef Pocket(float radius = 0.5f) {
  BodyDef def;
  def.type = BodyType::Static;
  def.shape.radius = radius;
  def.shape.isTrigger = true;
  return def;
}

// Writes what its node's body meets, and when the components' own physics step comes.
class Journal : public Component, public BodyListener {
 public:
  // The vector belongs to the test, and the journals of one scene share it; that is what makes the
  // order between two nodes visible.
  explicit Journal(std::vector<std::string>& lines) : lines(lines) {}
  void OnTriggerEnter(Body& other) override { Write("enter", other); }
  void OnTriggerStay(Body& other) override { Write("stay", other); }
  void OnTriggerExit(Body& other) override { Write("exit", other); }
  void OnCollisionEnter(Body& other, const CollisionEvent& event) override {
    Write("hit", other);
    normals.push_back(event.normal);
    // Both bodies hear of the same contact, and event.a must be the listener's own body on either
    // side. Only then does the sign of the normal mean the same thing to every listener.
    EXPECT_EQ(Bodies::Of(GetDevice(), event.a), GetNode().Get<Body>()) << "the event is turned to our side";
  }
  std::vector<Vec2> normals;

 protected:
  void PhysicsStep() override { lines.push_back(Name() + " step"); }

 private:
  void Write(const char* what, Body& other) { lines.push_back(Name() + " " + what + " " + other.Name()); }
  std::vector<std::string>& lines;
};

class BodyTest : public ::testing::Test {
 protected:
  // The node is placed before the body is added, so the body starts out there instead of being
  // teleported in the first step. The place counts from the parent when one is given.
  Body& AddBody(const char* name, const BodyDef& def, Vec2 at, Node* parent = nullptr) {
    Node& node = device.CreateNode(name, parent);
    node.localPosition = at;
    return node.Add<Body>(def);
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) device.Step(kOneStepSeconds);
  }

  Device device;
};

TEST_F(BodyTest, NodeFollowsItsBodyAndAMovedNodeTakesItsBodyAlong) {
  int earlierStepperRuns = 0;
  device.physicsStepper = [&](float) { earlierStepperRuns += 1; };
  Ref<Body> held;
  device.Run([&] {
    Node& board = device.CreateNode("board");
    board.localPosition = {10, 0};
    board.localRotation = 180;  // the second player's board is turned round
    Body& disc = AddBody("disc", Disc(), {1, 0}, &board);
    held = disc.Self<Body>();
    // The board's half turn maps the local (1, 0) to (-1, 0), so the disc stands at 10 - 1 = 9 in
    // the world.
    EXPECT_NEAR(disc.Position().x, 9, 1e-5f);
    EXPECT_NEAR(disc.Position().y, 0, 1e-5f);
    disc.SetVelocity({0, 12});
    disc.SetAngularVelocity(3.14159265f);
  });
  Steps(10);
  EXPECT_EQ(earlierStepperRuns, 10) << "the stepper set before the bodies still runs";
  Node& node = held->GetNode();
  EXPECT_NEAR(node.WorldPosition().x, 9, 1e-4f);
  EXPECT_NEAR(node.WorldPosition().y, 1, 1e-4f);  // 12 units/s for a twelfth of a second
  // Pi radians a second for 10 / 120 s is 15 degrees, on top of the board's 180: angular velocity
  // is in radians, the node's rotation in degrees.
  EXPECT_NEAR(node.WorldRotation(), 180 + 15, 1e-2f);

  device.Run([&] { node.SetWorldPosition({-3, 2}); });
  Steps(1);
  EXPECT_NEAR(held->Position().x, -3, 1e-4f);
  EXPECT_NEAR(held->Position().y, 2 + 0.1f, 1e-4f);
  EXPECT_NEAR(held->Velocity().y, 12, 1e-4f) << "a teleport keeps the body's motion";
}

TEST_F(BodyTest, MovePositionCarriesAKinematicBodyThroughWhatIsInItsWay) {
  Ref<Body> pusher, disc;
  device.Run([&] {
    BodyDef def = Disc(0.5f);
    def.type = BodyType::Kinematic;
    pusher = AddBody("pusher", def, {0, 0}).Self<Body>();
    disc = AddBody("disc", Disc(), {1, 0}).Self<Body>();
  });
  // The radii add up to 0.75, so the pusher touches the disc once it passes x = 0.25, during the
  // third move. Each target needs a step of its own, for the step is what carries the body there.
  for (int i = 1; i <= 6; ++i) {
    device.Run([&] { pusher->MovePosition({0.1f * i, 0}); });
    Steps(1);
  }
  EXPECT_NEAR(pusher->GetNode().WorldPosition().x, 0.6f, 1e-5f);
  // The speed of the last move must not outlast its step, or the pusher would drift on with no new
  // target.
  EXPECT_EQ(pusher->Velocity(), Vec2{});
  EXPECT_GT(disc->Velocity().x, 0) << "a move pushes what it meets; a teleport would not";

  device.Run([&] {
    pusher->SetKinematic(false);
    EXPECT_FALSE(pusher->IsKinematic());
    EXPECT_THROW(pusher->MovePosition({0, 0}), std::logic_error);
  });
}

TEST_F(BodyTest, BothNodesHearTriggersAndCollisionsBeforeTheirPhysicsStep) {
  std::vector<std::string> lines;
  Ref<Body> striker;
  device.Run([&] {
    Body& pocket = AddBody("pocket", Pocket(0.3f), {0, 0});
    pocket.GetNode().Add<Journal>(lines);
    striker = AddBody("striker", Disc(0.2f), {-0.55f, 0}).Self<Body>();
    striker->GetNode().Add<Journal>(lines);
    striker->SetVelocity({12, 0});  // reaches the pocket in the first step and leaves it in the eleventh
  });
  // The radii add up to 0.5. The first step takes the striker from -0.55 to -0.45, inside the
  // pocket; after eleven it stands at 0.55, outside again. The steps up to the exit check come to
  // twelve.
  Steps(1);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"pocket enter striker", "striker enter pocket", "pocket step", "striker step"}));
  lines.clear();
  Steps(1);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"pocket stay striker", "striker stay pocket", "pocket step", "striker step"}));
  lines.clear();
  Steps(10);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "pocket exit striker"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "striker exit pocket"), lines.end());

  // A disabled listener hears nothing; the other side still does.
  lines.clear();
  std::vector<std::string> hits;
  Ref<Body> a, b;
  device.Run([&] {
    a = AddBody("a", Disc(), {5, 0}).Self<Body>();
    b = AddBody("b", Disc(), {6, 0}).Self<Body>();
    a->GetNode().Add<Journal>(hits);
    b->GetNode().Add<Journal>(hits);
    a->SetVelocity({30, 0});
  });
  // The gap between the rims is 1 - 0.5 = 0.5 and a covers 0.25 a step, so the two meet within
  // these four steps.
  Steps(4);
  std::erase_if(hits, [](const std::string& line) { return line.ends_with(" step"); });
  EXPECT_EQ(hits, (std::vector<std::string>{"a hit b", "b hit a"}));
  // The normal points from the listener's body to the other one: along +x for a, along -x for b.
  EXPECT_GT(a->GetNode().Get<Journal>()->normals.at(0).x, 0.99f);
  EXPECT_LT(b->GetNode().Get<Journal>()->normals.at(0).x, -0.99f);
}

TEST_F(BodyTest, OverlappingTriggersEachHearTheOtherOnce) {
  std::vector<std::string> lines;
  device.Run([&] {
    BodyDef zone = Pocket();
    zone.type = BodyType::Kinematic;
    AddBody("left", zone, {0, 0}).GetNode().Add<Journal>(lines);
    AddBody("right", zone, {0.5f, 0}).GetNode().Add<Journal>(lines);
  });
  Steps(1);
  std::erase_if(lines, [](const std::string& line) { return line.ends_with(" step"); });
  // Which side hears first is left open, so the lines are sorted; an event told twice would still
  // show as an extra line.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"left enter right", "right enter left"}));
}

TEST_F(BodyTest, HiddenAndDestroyedBodiesLeaveTriggersAndQueries) {
  std::vector<std::string> lines;
  Ref<Body> disc, other;
  device.Run([&] {
    AddBody("pocket", Pocket(), {0, 0}).GetNode().Add<Journal>(lines);
    disc = AddBody("disc", Disc(), {0, 0}).Self<Body>();
    other = AddBody("other", Disc(), {0.1f, 0}).Self<Body>();
  });
  Steps(1);
  lines.clear();
  device.Run([&] {
    disc->GetNode().Hide();
    // Hiding counts for queries at once, while the exit event waits for the next step. The pocket
    // covers this spot too, but the query leaves triggers out.
    EXPECT_EQ(Bodies::OverlapCircle({0, 0}, 0.1f), (std::vector<Body*>{other.Get()}));
  });
  Steps(1);
  EXPECT_EQ(lines.at(0), "pocket exit disc");

  PhysicsWorld& world = Bodies::World(device);
  // Copied before the destroy, since afterwards there is no component left to ask for it.
  BodyId id = other->Id();
  device.Run([&] { device.Destroy(&other->GetNode()); });
  Steps(1);
  EXPECT_FALSE(world.IsAlive(id));
  EXPECT_EQ(Bodies::Of(device, id), nullptr);
  EXPECT_EQ(world.BodyCount(), 2u);  // the pocket and the hidden disc
}

TEST_F(BodyTest, QueriesFindComponentsByLayerWhereTheirNodesAreNow) {
  device.Run([&] {
    Body& near = AddBody("near", Disc(), {2, 0});
    Body& far = AddBody("far", Disc(), {4, 0});
    far.GetNode().layer = 3;  // taken up by the body without being told

    RayHit hit;
    EXPECT_EQ(Bodies::RayCast({0, 0}, {1, 0}, kUnlimited, {}, &hit), &near);
    EXPECT_NEAR(hit.distance, 1.75f, 1e-4f);
    // The near disc is in the way but not on layer 3, so the ray passes through it.
    EXPECT_EQ(Bodies::RayCast({0, 0}, {1, 0}, kUnlimited, {.layers = 1u << 3}), &far);
    // The near disc's rim is at 2 - 0.25 = 1.75, beyond the reach of 1.5.
    EXPECT_EQ(Bodies::RayCast({0, 0}, {1, 0}, 1.5f), nullptr);

    near.GetNode().SetWorldPosition({0, 5});  // moved since the last step
    EXPECT_EQ(Bodies::OverlapCircle({0, 5}, 0.1f), (std::vector<Body*>{&near}));
    EXPECT_TRUE(Bodies::OverlapCircle({2, 0}, 0.1f).empty());
  });
}

TEST_F(BodyTest, RemoteBodyEasesToItsTargetWithoutVelocityAndStillCounts) {
  std::vector<std::string> lines;
  Ref<Body> remote;
  device.Run([&] {
    AddBody("pocket", Pocket(0.3f), {3, 0}).GetNode().Add<Journal>(lines);
    Body& body = AddBody("remote", Disc(), {0, 0});
    body.SetVelocity({5, 5});
    body.SetFollowRemote(true);  // another device owns it
    remote = body.Self<Body>();
    EXPECT_TRUE(body.IsKinematic());
    // 350 degrees is the same heading as -10, which is the nearer one from 0.
    body.SetRemoteTarget({3, 0}, 350);
  });
  float lastX = 0;
  for (int step = 0; step < 60; ++step) {
    Steps(1);
    float x = remote->GetNode().WorldPosition().x;
    // Easing may neither step back nor overshoot, so x has to rise, or hold, up to 3 on each step.
    EXPECT_GE(x, lastX) << "step " << step;
    EXPECT_LE(x, 3) << "step " << step;
    EXPECT_EQ(remote->Velocity(), Vec2{}) << "step " << step;
    lastX = x;
  }
  EXPECT_NEAR(lastX, 3, 1e-3f);
  EXPECT_NEAR(remote->Rotation(), -10, 0.1f) << "turned the short way round";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "pocket enter remote"), lines.end());
  device.Run([&] { EXPECT_EQ(Bodies::OverlapCircle({3, 0}, 0.01f), (std::vector<Body*>{remote.Get()})); });

  device.Run([&] {
    remote->SetRemoteTarget({-4, 1}, 0);
    // Snapping moves the node within this Run, with no step in between.
    remote->SnapToRemoteTarget();
    EXPECT_EQ(remote->GetNode().WorldPosition(), (Vec2{-4, 1}));
    remote->SetFollowRemote(false);  // this device owns it now
    EXPECT_FALSE(remote->IsKinematic());
    remote->ApplyImpulse({1, 0});
  });
  Steps(1);
  EXPECT_GT(remote->Position().x, -4);
}

TEST_F(BodyTest, EachDeviceHasItsOwnWorld) {
  Device other;
  device.Run([&] { AddBody("disc", Disc(), {0, 0}); });
  EXPECT_EQ(Bodies::World(device).BodyCount(), 1u);
  EXPECT_EQ(Bodies::World(other).BodyCount(), 0u);
  other.Run([&] { EXPECT_TRUE(Bodies::OverlapCircle({0, 0}, 1).empty()); });
}

}  // namespace
}  // namespace flickwell
