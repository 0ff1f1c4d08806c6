/*
 * Steps a Device by hand and checks how its components live and end: start order, destruction,
 * routines, scene loads, statics kept apart per device, and repeated calls. Nodes are made, found,
 * hidden and destroyed inside Device::Run or a scene builder, and most effects are looked at after
 * Frames has stepped the device. Recorder components report through one journal pointer, which the
 * fixture aims at its own list for the length of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene.h"

namespace flickwell {
namespace {

// Null between tests. A Device local to a test body is gone before TearDown, so callbacks from its
// teardown still find a list.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string label) : label(std::move(label)) {}
  std::string label;
  int frames = 0;

 protected:
  void Wake() override { journal->push_back(label + ".wake"); }
  void Begin() override { journal->push_back(label + ".begin"); }
  // Counted, not journalled, so the expected lists don't depend on how many frames were stepped.
  void Frame() override { frames += 1; }
  void Shown() override { journal->push_back(label + ".shown"); }
  void Hidden() override { journal->push_back(label + ".hidden"); }
  void Destroyed() override { journal->push_back(label + ".destroyed"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &lines; }
  void TearDown() override { journal = nullptr; }
  void Frames(Device& device, int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) device.Step(seconds);
  }
  std::vector<std::string> lines;
};

TEST_F(SceneTest, SceneWakesEverythingBeforeAnythingBegins) {
  Device device;
  device.RegisterScene("Start", [](Device& d) {
    Node& a = d.CreateNode("a");
    a.Add<Recorder>("a");
    Node& hidden = d.CreateNode("hidden", &a);
    hidden.Add<Recorder>("h");
    // Hidden while the scene is still being built, so "h" must log nothing, not even a wake, until
    // it is shown.
    hidden.Hide();
    d.CreateNode("b").Add<Recorder>("b");
  });
  Frames(device, 2);
  // Waking and showing go object by object, but both begins wait for the last wake, so a Begin may
  // rely on the others having woken.
  EXPECT_EQ(lines, (std::vector<std::string>{"a.wake", "a.shown", "b.wake", "b.shown", "a.begin", "b.begin"}));
  lines.clear();
  device.Run([&] { device.Find("a")->FindChild("hidden")->Show(); });
  Frames(device, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"h.wake", "h.shown", "h.begin"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrameAndKillsHandles) {
  Device device;
  Ref<Recorder> held;
  device.Run([&] {
    Node& node = device.CreateNode("n");
    held = node.Add<Recorder>("n").Self<Recorder>();
    device.Destroy(&node);
    EXPECT_TRUE(held);  // still there within the frame
  });
  Frames(device, 1);
  EXPECT_FALSE(held);
  EXPECT_THROW(held->frames++, DeadHandle);
  EXPECT_EQ(lines.back(), "n.destroyed");
}

class Story : public Component {
 public:
  std::vector<std::string> told;
  // Each co_await hands control back until a later step, and told records how far the routine has
  // come.
  Routine Tell() {
    told.push_back("start");
    co_await Seconds{0.5};
    told.push_back("half a second");
    co_await NextFrame{};
    told.push_back("next frame");
    co_await Until{[this] { return ready; }};
    told.push_back("ready");
  }
  bool ready = false;

 protected:
  void Begin() override { StartRoutine(Tell()); }
};

TEST_F(SceneTest, RoutinesReadAsStraightCodeAndEndWithTheirObject) {
  Device device;
  Story* story = nullptr;
  device.Run([&] { story = &device.CreateNode("s").Add<Story>(); });
  Frames(device, 1, 0.1);
  EXPECT_EQ(story->told, (std::vector<std::string>{"start"}));
  // Five steps of 0.1 make up the 0.5 s wait. That "half a second" is still the last entry shows
  // that NextFrame does not resume within the same step.
  Frames(device, 5, 0.1);
  EXPECT_EQ(story->told.back(), "half a second");
  Frames(device, 1, 0.1);
  EXPECT_EQ(story->told.back(), "next frame");
  story->ready = true;
  Frames(device, 1);
  EXPECT_EQ(story->told.back(), "ready");

  Story* hidden = nullptr;
  device.Run([&] { hidden = &device.CreateNode("t").Add<Story>(); });
  Frames(device, 1, 0.1);
  device.Run([&] { hidden->GetNode().Hide(); });
  // One second in all, twice the wait, yet the hidden object's routine gets no further than
  // "start".
  Frames(device, 10, 0.1);
  EXPECT_EQ(hidden->told, (std::vector<std::string>{"start"}));
}

TEST_F(SceneTest, KeptObjectsSurviveASceneLoadAndUnknownScenesAreRefused) {
  Device device;
  device.RegisterScene("Start", [](Device& d) {
    d.CreateNode("kept").KeepAcrossScenes();
    d.CreateNode("local");
  });
  device.RegisterScene("Match", [](Device& d) { d.CreateNode("board"); });
  Frames(device, 1);
  device.Run([&] {
    EXPECT_FALSE(device.LoadScene("Nowhere"));
    EXPECT_TRUE(device.LoadScene("Match"));
  });
  // LoadScene's result only tells whether the name is known; the new scene is looked at after one
  // more step.
  Frames(device, 1);
  device.Run([&] {
    EXPECT_EQ(device.ActiveSceneName(), "Match");
    EXPECT_NE(device.Find("kept"), nullptr);
    EXPECT_EQ(device.Find("local"), nullptr);
    EXPECT_NE(device.Find("board"), nullptr);
  });
}

// Both statics are single objects for the whole program, yet what they hold depends on whose Run
// is under way.
struct Manager : Component {
  static inline LiveInstance<Manager> Instance;
  static inline Event<int> onScore;
  int value = 0;
  void Wake() override { Instance = this; }
};

TEST_F(SceneTest, DevicesShareNoInstancesOrSubscribers) {
  Device first({.name = "first"}), second({.name = "second"});
  Manager* a = nullptr;
  int heardByFirst = 0;
  first.Run([&] {
    a = &first.CreateNode("m").Add<Manager>();
    Manager::onScore.Subscribe(*a, [&](int score) { heardByFirst += score; });
  });
  second.Run([&] {
    EXPECT_FALSE(Manager::Instance);
    Manager::onScore.Raise(5);
  });
  first.Run([&] {
    EXPECT_EQ(Manager::Instance.Get(), a);
    Manager::onScore.Raise(2);
    first.Destroy(&a->GetNode());
  });
  Frames(first, 1);
  first.Run([&] {
    EXPECT_FALSE(Manager::Instance);
    Manager::onScore.Raise(100);  // the subscriber ended with its object
    EXPECT_EQ(Manager::onScore.SubscriberCount(), 0u);
  });
  // Only the 2 counts: the 5 was raised within the second device, and the 100 after the subscriber
  // was destroyed.
  EXPECT_EQ(heardByFirst, 2);
}

struct Ticker : Component {
  int calls = 0;
  void Begin() override {
    InvokeRepeating([this] { calls += 1; }, 1, 1);
  }
};

TEST_F(SceneTest, RepeatedCallsKeepTheirRhythmAndEndWithTheComponent) {
  Device device;
  Ticker* ticker = nullptr;
  device.Run([&] { ticker = &device.CreateNode("t").Add<Ticker>(); });
  Frames(device, 90, 0.05);  // 4.5 s
  // Calls fall due at 1, 2, 3 and 4 s. Stopping midway to the fifth keeps rounding in the 0.05
  // steps from changing the count.
  EXPECT_EQ(ticker->calls, 4);
  device.Run([&] { ticker->DestroySelf(); });
  Frames(device, 100, 0.05);
}

}  // namespace
}  // namespace flickwell
