/*
 * Runs RoomClient against an in-memory server whose clock the tests move by hand. Each Device
 * joins a network, a client and a Journal that writes callbacks down as text. Requests such as
 * JoinRoom only start something; the outcome arrives when the server advances and the client is
 * polled, which Run does frame by frame. Tests therefore make a request, run some time, then read
 * the journal or the client's state. The last test sends HTTP requests through the same network.
 */
#include "platform/rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "support/memory_network.h"

namespace flickwell {
namespace {

using support::MemoryNetwork;
using support::MemoryServer;

// Writes down every callback as one short line, so that a test reads what a device heard in order.
class Journal : public RoomListener {
 public:
  void OnConnected() override { Note("connected"); }
  void OnDisconnected(const std::string& cause) override { Note("disconnected: " + cause); }
  void OnJoinedLobby() override { Note("joined lobby"); }
  void OnLeftLobby() override { Note("left lobby"); }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
    // One line per room in the update; an update without rooms leaves no trace in the journal.
    for (const auto& room : rooms) Note("room " + room.name + (room.removed ? " removed" : ""));
  }
  void OnCreatedRoom() override { Note("created room"); }
  // The code is kept and the message dropped, so tests don't depend on its wording.
  void OnCreateRoomFailed(int code, const std::string&) override { Note("create failed " + std::to_string(code)); }
  void OnJoinedRoom() override { Note("joined room"); }
  void OnJoinRoomFailed(int code, const std::string&) override { Note("join failed " + std::to_string(code)); }
  void OnLeftRoom() override { Note("left room"); }
  void OnPlayerEntered(const RoomPlayer& player) override { Note("entered " + player.nickname); }
  void OnPlayerLeft(const RoomPlayer& player) override { Note("left " + player.nickname); }
  void OnMasterSwitched(const RoomPlayer& master) override { Note("master " + master.nickname); }
  void OnLoadScene(const std::string& scene) override { Note("load " + scene); }
  void OnRemoteCall(const RoomCall& call) override {
    // Only text arguments are written out, for example "call Call0 from 2 {}". Numbers and other
    // types leave no trace in the line.
    std::string line = "call " + call.method + " from " + std::to_string(call.sender);
    for (const auto& arg : call.args)
      if (const auto* text = std::get_if<std::string>(&arg)) line += " " + *text;
    Note(line);
  }
  void OnObjectCreated(const NetObject& object) override { Note("object " + object.templateName); }
  void OnOwnershipChanged(std::int32_t viewId, std::int32_t owner) override {
    Note("owner " + std::to_string(viewId) + " " + std::to_string(owner));
  }
  void OnObjectState(const NetObjectState& state) override {
    std::ostringstream line;
    // Of the whole pose only x is noted, which is the part the tests vary.
    line << "state " << state.viewId << " x=" << state.pose.x;
    Note(line.str());
  }

  // Compares whole lines, so a part of a line is not found.
  bool Heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
  // The lines heard, in order, among those given.
  std::vector<std::string> Among(const std::vector<std::string>& wanted) const {
    // Repeated lines are kept, so a callback that came twice shows up twice.
    std::vector<std::string> found;
    for (const auto& line : lines)
      if (std::find(wanted.begin(), wanted.end(), line) != wanted.end()) found.push_back(line);
    return found;
  }
  void Note(const std::string& line) { lines.push_back(line); }

  std::vector<std::string> lines;
};

// Members are built in the order they are declared: the client needs the network to exist first.
// The client keeps a pointer to the journal, so a Device must stay where it was built.
struct Device {
  Device(MemoryServer& server, const std::string& name) : name(name), network(server), client(network) {
    client.AddListener(&journal);
  }
  // Returns before the connection stands; "connected" is heard in a later poll.
  void Connect(const std::string& version = "1") {
    client.Connect(RoomClientSettings{.serverUrl = "ws://memory/ws", .gameVersion = version}, name);
  }

  std::string name;
  MemoryNetwork network;
  RoomClient client;
  Journal journal;
};

// Holds one server and the devices on it. Most tests bring devices in with Arrive, put them in one
// room with Gather and let time pass with Run.
class RoomClientTest : public ::testing::Test {
 protected:
  Device& Add(const std::string& name) {
    // Each device is allocated on its own, so the references handed out stay valid when the vector
    // grows.
    devices.push_back(std::make_unique<Device>(server, name));
    return *devices.back();
  }

  // Frames of a 60 Hz game, each polling every device.
  void Run(double seconds) {
    for (double left = seconds; left > 0; left -= kFrameSeconds) {
      // The clock moves first, so that whatever has become due can be delivered by the polls of
      // the same frame. Devices are polled in the order in which they were added.
      server.Advance(kFrameSeconds);
      for (auto& device : devices) device->client.Poll(server.Now());
    }
  }

  // Connected and in the lobby.
  Device& Arrive(const std::string& name) {
    Device& device = Add(name);
    // The lobby can be asked for only after the connection stands, so time has to pass between the
    // two requests.
    device.Connect();
    Run(0.5);
    EXPECT_TRUE(device.client.JoinLobby());
    Run(0.5);
    EXPECT_TRUE(device.client.InLobby()) << name;
    return device;
  }

  // A host in its room and guests in it too.
  void Gather(Device& host, std::initializer_list<Device*> guests, std::uint32_t maxPlayers = 4) {
    ASSERT_TRUE(host.client.CreateRoom("Flickwell_r", RoomOptions{.maxPlayers = maxPlayers}));
    Run(0.5);
    // Guests join one after the other, which fixes the actor numbers: the host is 1, the guests
    // are 2, 3 and so on in the order given.
    for (Device* guest : guests) {
      ASSERT_TRUE(guest->client.JoinRoom("Flickwell_r"));
      Run(0.5);
      ASSERT_TRUE(guest->client.InRoom()) << guest->name;
    }
  }

  static constexpr double kFrameSeconds = 1.0 / 60;
  // The fixed seed makes the network delays the same on each run. The server is declared before
  // the devices, so it outlives their networks.
  MemoryServer server{7};
  std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(RoomClientTest, TwoDevicesMeetAndHearTheServiceInItsOrder) {
  Device& host = Arrive("Lamis_1");
  Device& guest = Arrive("Ana_2");
  ASSERT_TRUE(host.client.CreateRoom(
      "Flickwell_ab", RoomOptions{.maxPlayers = 2,
                                  .properties = {{"GN", std::string("Flickwell")}, {"campaign", std::int32_t{6}}},
                                  .lobbyKeys = {"GN", "campaign"}}));
  EXPECT_FALSE(host.client.IsConnectedAndReady()) << "creating is under way";
  Run(1);
  // The whole journal is compared, so an extra callback would fail as well. The creator hears
  // "created room" before "joined room".
  EXPECT_EQ(host.journal.lines, (std::vector<std::string>{"connected", "joined lobby", "created room", "joined room"}));
  EXPECT_TRUE(host.client.IsMasterClient());
  EXPECT_TRUE(guest.journal.Heard("room Flickwell_ab"));
  ASSERT_EQ(guest.client.Rooms().size(), 1u);
  // Both properties were named in lobbyKeys, which makes them visible from the lobby before
  // joining.
  EXPECT_EQ(guest.client.Rooms()[0].properties.size(), 2u);

  ASSERT_TRUE(guest.client.JoinRoom("Flickwell_ab"));
  Run(1);
  ASSERT_TRUE(guest.client.InRoom());
  EXPECT_TRUE(host.journal.Heard("entered Ana_2"));
  const CurrentRoom* room = guest.client.Room();
  ASSERT_EQ(room->players.size(), 2u);
  EXPECT_EQ(room->players[0].nickname, "Lamis_1");
  EXPECT_TRUE(room->players[1].isLocal);
  EXPECT_EQ(guest.client.MasterClient()->nickname, "Lamis_1");
  // The host took number 1 when it created the room.
  EXPECT_EQ(guest.client.LocalActor(), 2);
  EXPECT_NE(guest.client.UserId(), host.client.UserId());

  // Cleared so that the comparison below covers the leaving and nothing before it.
  guest.journal.lines.clear();
  ASSERT_TRUE(guest.client.LeaveRoom());
  Run(1);
  // The lobby manager rejoins the lobby when it hears "connected" after a leave.
  EXPECT_EQ(guest.journal.lines, (std::vector<std::string>{"left room", "connected"}));
  EXPECT_TRUE(guest.client.IsConnectedAndReady());
  EXPECT_TRUE(host.journal.Heard("left Ana_2"));
}

// A nickname can be set at two awkward moments: before the connection stands, and while others
// already see the player. Both must reach the host.
TEST_F(RoomClientTest, TheNicknameSetAfterConnectingIsTheOneOthersSee) {
  Device& host = Arrive("host");
  Device& guest = Add("");
  guest.Connect();
  guest.client.SetNickname("Ana");  // still connecting
  Run(0.5);
  Gather(host, {&guest});
  EXPECT_TRUE(host.journal.Heard("entered Ana"));
  guest.client.SetNickname("Ana_" + guest.client.UserId());  // changed inside the room
  Run(0.5);
  // The guest was the second to enter, so it is actor 2 on the host's side too.
  EXPECT_EQ(host.client.FindPlayer(2)->nickname, "Ana_" + guest.client.UserId());
}

TEST_F(RoomClientTest, AFullRoomIsRefusedWithItsCode) {
  Device& host = Arrive("host");
  Device& late = Arrive("late");
  // With one place, the host alone fills the room.
  Gather(host, {}, 1);
  ASSERT_TRUE(late.client.JoinRoom("Flickwell_r"));
  Run(1);
  EXPECT_TRUE(late.journal.Heard("join failed 32765"));
  EXPECT_TRUE(late.client.InLobby()) << "a refused join goes back where it came from";
  // The call succeeds because the request could be sent. That the name is taken is known to the
  // server alone, so the refusal comes later as a callback.
  EXPECT_TRUE(late.client.CreateRoom("Flickwell_r", RoomOptions{}));
  Run(1);
  EXPECT_TRUE(late.journal.Heard("create failed 32761"));
  // Too many players is noticed before anything is sent, so the call itself returns false.
  EXPECT_FALSE(late.client.CreateRoom("Flickwell_big", RoomOptions{.maxPlayers = 46}));
}

// The table says how often each device must run the call. Others leaves out the sender, and a call
// to the master made by the master itself runs right there.
TEST_F(RoomClientTest, ACallRunsOnceOnEveryDeviceItIsMeantFor) {
  Device& master = Arrive("m");
  Device& second = Arrive("s");
  Device& third = Arrive("t");
  Gather(master, {&second, &third});
  const struct {
    Device* sender;
    CallTarget target;
    int onMaster, onSecond, onThird;
  } cases[] = {
      {&second, CallTarget::All, 1, 1, 1},          {&second, CallTarget::Others, 1, 0, 1},
      {&second, CallTarget::MasterClient, 1, 0, 0}, {&master, CallTarget::MasterClient, 1, 0, 0},
      {&master, CallTarget::All, 1, 1, 1},
  };
  int number = 0;
  for (const auto& c : cases) {
    // A name of its own for each case keeps earlier calls out of the counts.
    const std::string method = "Call" + std::to_string(number++);
    ASSERT_TRUE(c.sender->client.Call(5, method, c.target, {std::string("{}")}));
    // Whatever runs on the sender has run by now, inside Call.
    const std::string heard = "call " + method + " from " + std::to_string(c.sender->client.LocalActor()) + " {}";
    // Counted before any time passes, so it holds just what ran inside Call. The same count after
    // Run must not be higher.
    const int atOnce = c.sender->journal.Count(heard);
    Run(1);
    EXPECT_EQ(master.journal.Count(heard), c.onMaster) << method;
    EXPECT_EQ(second.journal.Count(heard), c.onSecond) << method;
    EXPECT_EQ(third.journal.Count(heard), c.onThird) << method;
    EXPECT_EQ(atOnce, c.sender->journal.Count(heard)) << method << ": the sender ran it late";
  }
}

// Follows one object through its life: created by the master, handed to the shooter, moved, left
// behind, and found by a late guest. Only the current owner may send its state.
TEST_F(RoomClientTest, NetworkedObjectsFollowTheirOwnerAndOutliveIt) {
  Device& master = Arrive("m");
  Device& shooter = Arrive("s");
  Gather(master, {&shooter});
  const std::int32_t striker = master.client.Instantiate("Striker", NetPose{.x = 1});
  // An id of 0 means that nothing was created.
  ASSERT_NE(striker, 0);
  EXPECT_TRUE(master.client.IsMine(striker));
  Run(0.5);
  EXPECT_TRUE(shooter.journal.Heard("object Striker"));
  // The refusal is local and immediate: the client knows who owns the object.
  EXPECT_FALSE(shooter.client.SendState(NetObjectState{.viewId = striker})) << "not the owner";

  ASSERT_TRUE(shooter.client.RequestOwnership(striker));
  // Ownership changes when the server's answer arrives, not when the request is made.
  Run(0.5);
  // The shooter entered second, so the new owner is actor 2.
  const std::string handedOver = "owner " + std::to_string(striker) + " 2";
  EXPECT_TRUE(master.journal.Heard(handedOver));
  EXPECT_TRUE(shooter.journal.Heard(handedOver));
  ASSERT_TRUE(shooter.client.IsMine(striker));
  EXPECT_FALSE(master.client.SendState(NetObjectState{.viewId = striker}));
  for (float x : {2.0f, 2.5f, 3.0f}) {
    ASSERT_TRUE(shooter.client.SendState(NetObjectState{.viewId = striker, .pose = {.x = x}}));
    // Three frames between the states; the last one sent must be what the master ends up with.
    Run(0.05);
  }
  Run(0.5);
  EXPECT_EQ(master.client.FindObject(striker)->state.pose.x, 3.0f);
  EXPECT_TRUE(master.journal.Heard("state " + std::to_string(striker) + " x=3"));

  // What the wire can't carry never leaves: the server would close the connection for it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(shooter.client.SendState(NetObjectState{.viewId = striker, .pose = {.x = nan}}));
  EXPECT_FALSE(shooter.client.SendState(NetObjectState{.viewId = striker, .velocityY = infinity}));
  EXPECT_FALSE(shooter.client.Call(1, "ReceiveCarromTurnUpdate", CallTarget::Others, {RoomValue{nan}}));
  EXPECT_EQ(shooter.client.Instantiate("Striker", NetPose{.rotation = -infinity}), 0);
  Run(0.5);
  // The connection survived and the object kept its last good position, so none of the refused
  // values got out.
  EXPECT_TRUE(shooter.client.InRoom());
  EXPECT_EQ(master.client.FindObject(striker)->state.pose.x, 3.0f);

  // The shooter goes; the striker stays, now the master's, and a newcomer finds it where it lay.
  shooter.client.LeaveRoom();
  Run(0.5);
  // Actor 1 is the master, who takes over what the leaving player owned.
  EXPECT_EQ(master.client.OwnerOf(striker), 1);
  Device& late = Arrive("late");
  late.client.JoinRoom("Flickwell_r");
  Run(0.5);
  // The newcomer must get the object with its latest state, x = 3, and not the x = 1 it was
  // created with.
  ASSERT_NE(late.client.FindObject(striker), nullptr);
  EXPECT_EQ(late.client.FindObject(striker)->state.pose.x, 3.0f);
  EXPECT_TRUE(late.journal.Heard("object Striker"));
}

TEST_F(RoomClientTest, WhenTheMasterLeavesTheNextOneTakesOver) {
  Device& master = Arrive("m");
  Device& second = Arrive("s");
  Device& third = Arrive("t");
  Gather(master, {&second, &third});
  // The refusal comes before anything is sent, so no device loads the scene.
  EXPECT_FALSE(second.client.LoadSceneForAll("Match")) << "only the master loads for all";
  master.client.LeaveRoom();
  Run(1);
  // The second device was the next to enter the room after the first master.
  EXPECT_TRUE(second.client.IsMasterClient());
  EXPECT_TRUE(third.journal.Heard("master s"));
  ASSERT_TRUE(second.client.LoadSceneForAll("Match"));
  // Checked without any Run in between: the master doesn't wait for the server.
  EXPECT_TRUE(second.journal.Heard("load Match")) << "the master loads at once";
  Run(1);
  EXPECT_TRUE(third.journal.Heard("load Match"));
}

// A paused client still takes part in the connection but holds back its callbacks. If the call or
// the object came out before the scene load, they would land in the old scene.
TEST_F(RoomClientTest, WhatArrivesWhileASceneLoadsWaitsInOrder) {
  Device& master = Arrive("m");
  Device& guest = Arrive("g");
  Gather(master, {&guest});
  guest.client.PauseDelivery(true);
  master.client.LoadSceneForAll("Match");
  master.client.Call(1, "RPC_CreatePlayer", CallTarget::All);
  master.client.Instantiate("WhiteMan", NetPose{});
  // Two seconds are ample for all three messages to arrive, so the silence below is due to the
  // pause.
  Run(2);
  EXPECT_FALSE(guest.journal.Heard("load Match"));
  EXPECT_TRUE(guest.client.IsConnected()) << "pings still flow while paused";
  guest.client.PauseDelivery(false);
  Run(0.1);
  // Among drops unrelated lines and keeps the order, which is what counts here.
  EXPECT_EQ(guest.journal.Among({"load Match", "call RPC_CreatePlayer from 1", "object WhiteMan"}),
            (std::vector<std::string>{"load Match", "call RPC_CreatePlayer from 1", "object WhiteMan"}));
}

// Two members send at the same time while the network delays vary. The two who only listen must
// agree on one mixed order, though which order that is stays open.
TEST_F(RoomClientTest, EveryMemberHearsTheRoomInOneOrder) {
  Device& a = Arrive("a");
  Device& b = Arrive("b");
  Device& c = Arrive("c");
  Device& d = Arrive("d");
  Gather(a, {&b, &c, &d});
  for (int i = 0; i < 20; ++i) {
    a.client.Call(1, "A" + std::to_string(i), CallTarget::Others);
    b.client.Call(1, "B" + std::to_string(i), CallTarget::Others);
    Run(1.0 / 60);
  }
  Run(1);
  // Cuts the method name out of lines like "call A7 from 1": it starts at position 5 and ends
  // before the next space. An empty sender takes the calls of both.
  const auto calls = [](const Device& device, const std::string& from) {
    std::vector<std::string> found;
    for (const auto& line : device.journal.lines)
      if (line.rfind("call ", 0) == 0 && (from.empty() || line[5] == from[0]))
        found.push_back(line.substr(5, line.find(' ', 5) - 5));
    return found;
  };
  // Twenty calls from each sender, none lost and none doubled.
  ASSERT_EQ(calls(c, "").size(), 40u);
  EXPECT_EQ(calls(c, ""), calls(d, "")) << "two members heard the room in different orders";
  // Each sender's own calls come in the order it made them.
  EXPECT_EQ(calls(c, "A").front(), "A0");
  EXPECT_EQ(calls(c, "A").back(), "A19");
}

TEST(RoomClient, AServerThatFallsSilentIsTakenForGone) {
  MemoryServer server(4);
  Device device(server, "d");
  device.Connect();
  // Thirty frames are half a second, enough to get connected.
  for (int frame = 0; frame < 30; ++frame) {
    server.Advance(1.0 / 60);
    device.client.Poll(server.Now());
  }
  ASSERT_TRUE(device.client.IsConnected());
  // The server stops: its clock stands still while the device's goes on.
  const double frozen = server.Now();
  double late = 0;
  // The server's Advance is no longer called, so no answers come, while the time given to Poll
  // keeps growing. The client must give up by itself between 14 and 16 s; the bound of 20 keeps
  // the loop finite.
  for (; late < 20 && device.client.IsConnected(); late += 1.0 / 60) device.client.Poll(frozen + late);
  EXPECT_GT(late, 14);
  EXPECT_LT(late, 16);
  EXPECT_EQ(device.journal.lines.back(), "disconnected: the server went silent");
}

// The guest learns of the cut almost at once. The server notices only that nothing more comes, so
// the others see the guest in the room for a while longer.
TEST_F(RoomClientTest, ALostNetworkIsNoticedOnBothSides) {
  Device& master = Arrive("m");
  Device& guest = Arrive("g");
  Gather(master, {&guest});
  guest.network.Cut();
  Run(0.1);
  EXPECT_TRUE(guest.journal.Heard("disconnected: the connection was lost"));
  EXPECT_FALSE(guest.client.IsConnected());

  // The server hears nothing more from the guest and drops it as silent.
  Run(11);
  // About 11 s after the cut the server still waits; at about 13.6 s it has given the guest up.
  EXPECT_FALSE(master.journal.Heard("left g"));
  Run(2.5);
  EXPECT_TRUE(master.journal.Heard("left g"));

  guest.network.Restore();
  guest.journal.lines.clear();
  guest.Connect();
  Run(1);
  // Only the connection is back. The client rejoins neither the lobby nor the room on its own.
  EXPECT_EQ(guest.journal.lines, std::vector<std::string>{"connected"});
}

// Both devices use the same server and each is in a lobby, but the game version separates what
// they see.
TEST_F(RoomClientTest, OtherGameVersionsNeverMeet) {
  Device& device = Arrive("d");
  Device& other = Add("o");
  other.Connect("2");
  Run(0.5);
  other.client.JoinLobby();
  device.client.CreateRoom("Flickwell_v1", RoomOptions{});
  Run(1);
  EXPECT_TRUE(other.client.InLobby());
  EXPECT_TRUE(other.client.Rooms().empty());
  EXPECT_FALSE(other.journal.Heard("room Flickwell_v1"));
}

TEST(RoomClient, AClosingServerSaysWhy) {
  // The server allows one second of silence while the client below pings every five, so the server
  // has to close the connection.
  MemoryServer server(3, server::RoomServiceSettings{.silenceLimitSeconds = 1});
  Device device(server, "quiet");
  device.client.Connect(RoomClientSettings{.serverUrl = "ws://memory/ws", .pingIntervalSeconds = 5}, "quiet");
  EXPECT_FALSE(device.client.Call(1, "Nothing", CallTarget::All)) << "no call outside a room";
  // 180 frames are three seconds, which leaves time for the limit to pass and for the reason to
  // arrive.
  for (int frame = 0; frame < 180; ++frame) {
    server.Advance(1.0 / 60);
    device.client.Poll(server.Now());
  }
  ASSERT_FALSE(device.client.IsConnected());
  EXPECT_EQ(device.journal.lines.back(), "disconnected: silent for more than 1 s");
}

// Plays a short fixed script and returns what both devices heard, with the server's time in each
// line. The times make a change in network delay visible even when the order of events stays the
// same.
std::vector<std::string> PlayOnce(std::uint64_t seed) {
  MemoryServer server(seed);
  Device host(server, "h");
  Device guest(server, "g");
  std::vector<std::string> trace;
  const auto run = [&](double seconds) {
    for (double left = seconds; left > 0; left -= 1.0 / 60) {
      server.Advance(1.0 / 60);
      for (Device* device : {&host, &guest}) {
        // Remembers the length before the poll, so that only lines added by this poll get the
        // current time.
        const std::size_t before = device->journal.lines.size();
        device->client.Poll(server.Now());
        for (std::size_t i = before; i < device->journal.lines.size(); ++i)
          trace.push_back(device->name + "@" + std::to_string(server.Now()) + " " + device->journal.lines[i]);
      }
    }
  };
  host.Connect();
  guest.Connect();
  run(0.5);
  host.client.CreateRoom("Flickwell_r", RoomOptions{});
  run(0.5);
  guest.client.JoinRoom("Flickwell_r");
  run(0.5);
  for (int i = 0; i < 5; ++i) host.client.Call(1, "Tick" + std::to_string(i), CallTarget::Others);
  run(1);
  return trace;
}

TEST(MemoryNetwork, TheSameSeedGivesTheSameRun) {
  const auto first = PlayOnce(11);
  EXPECT_EQ(PlayOnce(11), first);
  EXPECT_NE(PlayOnce(12), first) << "the seed should move the delays";
  // The host calls Others, so the guest alone hears the five ticks. This also shows that the
  // compared runs got as far as the calls.
  EXPECT_EQ(std::count_if(first.begin(), first.end(),
                          [](const std::string& line) { return line.find("call Tick") != std::string::npos; }),
            5);
}

}  // namespace
}  // namespace flickwell

namespace flickwell {
namespace {

TEST(MemoryNetwork, CarriesHttpToTheWebApiAndFailsWhenCut) {
  namespace fs = std::filesystem;
  // The random part of the name keeps runs at the same time from sharing a folder.
  const fs::path root = fs::temp_directory_path() / ("flickwell-memory-http-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "content");
  std::ofstream(root / "content/campaigns.json") << R"({"campaigns":[{"logo":"media/a.png"}]})";
  {
    // The inner scope ends the web service, the server and the network before their folder is
    // deleted. The service is built first because the server keeps a pointer to it.
    server::WebApi web(server::WebApiSettings{.contentFolder = root / "content", .dataFolder = root});
    support::MemoryServer server(1);
    server.AttachWebApi(&web);
    support::MemoryNetwork network(server);
    auto transfer = network.StartHttp(HttpRequest{.url = "http://game.test/api/v1/campaigns?gameId=1"});
    EXPECT_EQ(transfer->Response(), nullptr) << "nothing arrives before its time";
    // Requests take simulated time as well; one second is longer than the delay.
    server.Advance(1);
    ASSERT_NE(transfer->Response(), nullptr);
    EXPECT_EQ(transfer->Response()->status, 200);
    // The file holds a relative logo path; the service puts the host of the request in front of
    // it.
    EXPECT_EQ(transfer->Response()->body, R"({"campaigns":[{"logo":"http://game.test/media/a.png"}]})");

    network.Cut();
    auto failed = network.StartHttp(HttpRequest{.url = "http://game.test/api/v1/campaigns"});
    // A failed request also ends with a response, one with its error text filled in, so a caller
    // waiting for it isn't left hanging.
    server.Advance(1);
    ASSERT_NE(failed->Response(), nullptr);
    EXPECT_FALSE(failed->Response()->error.empty());
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace flickwell
