/*
 * Joins two simulated devices, a host and a guest, through a server in memory and checks how
 * calls, made objects and positions pass between their network views. Play is what moves time:
 * each frame advances the server, then the host, then the guest. What a test does to a device goes
 * through its Run, and its effect on the other side is looked at after a further Play.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/net_view.h"
#include "platform/rooms.h"
#include "support/memory_network.h"

namespace flickwell {
namespace {

using support::MemoryNetwork;
using support::MemoryServer;

constexpr int kSharedView = 5;
constexpr double kFrame = 1.0 / 60;

// A device with a room link and, kept across its scenes, one view that every member holds.
struct Member {
  Member(MemoryServer& server, const std::string& name)
      : device(DeviceSetup{name}), network(server), link(device, network) {
    device.RegisterScene("First", [](Device&) {});
    device.RegisterScene("Second", [](Device& d) { d.CreateNode("SecondScene"); });
    // Registered on both devices, because the guest builds its copy of a made object from its own
    // template of that name.
    device.RegisterTemplate("Puck", [](Device& d, Node* parent) -> Node& { return d.CreateNode("Puck", parent); });
    device.Run([&] {
      Node& shared = device.CreateNode("Shared");
      shared.KeepAcrossScenes();
      auto& view = shared.Add<NetworkView>();
      view.viewId = kSharedView;
      view.AnswerWith<int>("Note", [this](int value) {
        heard.push_back(value);
        // Runs after the value is recorded and inside the call, so a test can look at the guest's
        // world at the very moment the call is heard.
        if (onNote) onNote();
        // Stays true once set, so a single call heard during a load is enough to fail the check.
        heardWhileLoading = heardWhileLoading || device.IsLoadingScene();
      });
      RoomLink::onSceneStarted.Subscribe(view, [this](std::string scene) { started.push_back(scene); });
      sharedView = &view;
    });
  }
  RoomClient& RoomLinkClient() {
    RoomClient* client = nullptr;
    // Client is static while two devices exist side by side, so it is asked inside Run to get this
    // device's own.
    device.Run([&] { client = &RoomLink::Client(); });
    return *client;
  }

  // The order matters: members are built as declared, and the link is given both the device and
  // the network.
  Device device;
  MemoryNetwork network;
  RoomLink link;
  NetworkView* sharedView = nullptr;
  std::vector<int> heard;
  std::function<void()> onNote;
  std::vector<std::string> started;
  bool heardWhileLoading = false;
};

class NetViewTest : public ::testing::Test {
 protected:
  // Connecting, creating and joining each need frames to be carried out, so every step is played
  // before the next one builds on it.
  void SetUp() override {
    for (Member* member : {&host, &guest})
      member->RoomLinkClient().Connect(RoomClientSettings{.serverUrl = "ws://memory/ws"}, member->device.Name());
    Play(0.5);
    host.RoomLinkClient().CreateRoom("Flickwell_r", RoomOptions{.maxPlayers = 2});
    Play(0.5);
    guest.RoomLinkClient().JoinRoom("Flickwell_r");
    Play(0.5);
    ASSERT_TRUE(guest.RoomLinkClient().InRoom());
  }
  void Play(double seconds) {
    // The small margin keeps rounding in the repeated subtraction from adding a frame: 0.5 s is 30
    // frames and 0.3 s is 18.
    for (double left = seconds; left > 1e-9; left -= kFrame) {
      server.Advance(kFrame);
      host.device.Step(kFrame);
      guest.device.Step(kFrame);
    }
  }

  // Declared before the members, as both are built with a reference to it.
  MemoryServer server{9};
  Member host{server, "host"};
  Member guest{server, "guest"};
};

TEST_F(NetViewTest, ACallRunsAtOnceOnTheSenderAndInOrderOnTheOthers) {
  host.device.Run([&] {
    host.sharedView->Call("Note", CallTargets::All, {CallArgument::Of(1)});
    host.sharedView->Call("Note", CallTargets::All, {CallArgument::Of(2)});
  });
  // No frame has been played yet, so the host heard its own calls locally and the guest can't have
  // heard anything.
  EXPECT_EQ(host.heard, (std::vector<int>{1, 2}));
  EXPECT_TRUE(guest.heard.empty());
  Play(0.3);
  EXPECT_EQ(guest.heard, (std::vector<int>{1, 2}));
  EXPECT_EQ(host.heard, (std::vector<int>{1, 2})) << "the server never hands a call back to its sender";
  // The host made the room and is its master. The guest's count stays at 2, which shows that this
  // target doesn't run on the sender.
  guest.device.Run([&] { guest.sharedView->Call("Note", CallTargets::MasterClient, {CallArgument::Of(3)}); });
  Play(0.3);
  EXPECT_EQ(host.heard.back(), 3);
  EXPECT_EQ(guest.heard.size(), 2u);
}

TEST_F(NetViewTest, MadeObjectsAppearFromTheirTemplateAndFollowTheirOwner) {
  Node* made = nullptr;
  host.device.Run([&] { made = host.link.Instantiate("Puck", {1, 2}, 0); });
  ASSERT_TRUE(made);
  int viewId = made->Get<NetworkView>()->viewId;
  // Made views are numbered from 1000 up, well clear of the fixed id 5 that the shared view uses.
  EXPECT_GE(viewId, 1000);
  Play(0.3);
  NetworkView* copy = guest.link.FindView(viewId);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetNode().WorldPosition().x, 1);
  // No call is made here; the view alone has to carry the new position to the guest's copy.
  host.device.Run([&] { made->SetWorldPosition({3, 4}); });
  Play(0.3);
  EXPECT_EQ(copy->GetNode().WorldPosition().y, 4);
  // The creator takes it down, and so it goes everywhere.
  host.device.Run([&] { host.link.Destroy(*made->Get<NetworkView>()); });
  Play(0.3);
  EXPECT_EQ(guest.link.FindView(viewId), nullptr);
}

// A body that stops in the frame of a call is seen at rest, where it stopped, before the call is heard.
TEST_F(NetViewTest, ACallComesAfterTheStatesOfItsFrame) {
  Node* made = nullptr;
  host.device.Run([&] { made = host.link.Instantiate("Puck", {1, 2}, 0); });
  Play(0.3);
  NetworkView* copy = guest.link.FindView(made->Get<NetworkView>()->viewId);
  ASSERT_TRUE(copy);
  std::vector<Vec2> seenAtTheCall;
  guest.onNote = [&] { seenAtTheCall.push_back(copy->GetNode().WorldPosition()); };
  host.device.Run([&] {
    // The move and the call fall in one frame. The copy stood at {1, 2}, and the handler must find
    // it at {3, 4}, neither still at the old place nor somewhere on the way.
    made->SetWorldPosition({3, 4});
    host.sharedView->Call("Note", CallTargets::Others, {CallArgument::Of(1)});
  });
  Play(0.3);
  ASSERT_EQ(seenAtTheCall.size(), 1u);
  EXPECT_EQ(seenAtTheCall[0].x, 3);
  EXPECT_EQ(seenAtTheCall[0].y, 4);
}

TEST_F(NetViewTest, WhatComesWhileASceneLoadsWaitsUntilItHasStarted) {
  // Both are asked for before a frame is played, so the call is under way while the guest changes
  // scene. The shared node is kept across scenes and is still there to hear it.
  guest.device.Run([&] { guest.device.LoadScene("Second"); });
  host.device.Run([&] { host.sharedView->Call("Note", CallTargets::Others, {CallArgument::Of(7)}); });
  Play(0.5);
  EXPECT_EQ(guest.heard, (std::vector<int>{7}));
  EXPECT_FALSE(guest.heardWhileLoading);
  EXPECT_EQ(guest.started.back(), "Second");
}

}  // namespace
}  // namespace flickwell
