#include "server/room_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "protocol/error_code.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::server {
namespace {

using namespace protocol;

class Recorder : public ServiceOutput {
 public:
  void Send(ConnectionId connection, const SharedMessage& message) override {
    sent[connection].push_back(*message);
    if (trackQueues) queued[connection] += message->size();
  }
  void Close(ConnectionId connection, const std::string& reason) override { closed[connection] = reason; }
  // With `trackQueues`, what was sent stays queued until the test says the peer read it.
  std::size_t Queued(ConnectionId connection) const override {
    const auto found = queued.find(connection);
    return found == queued.end() ? 0 : found->second;
  }

  std::map<ConnectionId, std::vector<std::string>> sent;
  std::map<ConnectionId, std::string> closed;
  bool trackQueues = false;
  std::map<ConnectionId, std::size_t> queued;
};

class RoomServiceTest : public ::testing::Test {
 protected:
  // Every connection from an address of its own, unless one is given.
  ConnectionId Connect(const std::string& nickname, const std::string& version = "1", std::string address = {}) {
    const ConnectionId id = nextConnection++;
    if (address.empty()) address = "10.0." + std::to_string(id / 256) + "." + std::to_string(id % 256);
    service.Open(id, now, address);
    Send(
        id,
        Hello{.protocolVersion = kProtocolVersion, .appId = "flickwell", .gameVersion = version, .nickname = nickname});
    Take(id);
    return id;
  }

  void Send(ConnectionId id, const Message& message) { service.Receive(id, Encode(message), now); }

  std::vector<Message> Take(ConnectionId id) {
    std::vector<Message> messages;
    for (const auto& bytes : out.sent[id]) messages.push_back(std::get<Message>(Decode(bytes)));
    out.sent[id].clear();
    return messages;
  }

  template <class T>
  std::vector<T> TakeOf(ConnectionId id) {
    std::vector<T> found;
    for (auto& message : Take(id))
      if (auto* m = std::get_if<T>(&message)) found.push_back(std::move(*m));
    return found;
  }

  // Creates a room and clears what everyone has heard so far.
  ConnectionId Host(const std::string& room, std::uint32_t maxPlayers = 4) {
    const ConnectionId id = Connect("host");
    Send(id, CreateRoom{.name = room, .maxPlayers = maxPlayers});
    Take(id);
    return id;
  }

  ConnectionId Guest(const std::string& room, const std::string& nickname = "guest") {
    const ConnectionId id = Connect(nickname);
    Send(id, JoinRoom{.name = room});
    EXPECT_EQ(TakeOf<RoomJoined>(id).size(), 1u) << nickname << " did not get in";
    return id;
  }

  void Tick(double seconds) {
    now += seconds;
    service.Tick(now);
  }

  void ClearAll() {
    for (auto& [id, messages] : out.sent) messages.clear();
  }

  Recorder out;
  RoomService service{out, RoomServiceSettings{}};
  ConnectionId nextConnection = 1;
  double now = 0;
};

TEST_F(RoomServiceTest, TwoPlayersMeetThroughTheLobby) {
  const ConnectionId guest = Connect("Ana_u2");
  Send(guest, JoinLobby{});
  const auto lobby = Take(guest);
  ASSERT_GE(lobby.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<JoinedLobby>(lobby[0]));
  EXPECT_TRUE(std::get<RoomList>(lobby[1]).rooms.empty());

  const ConnectionId host = Connect("Lamis_u1");
  Send(host, CreateRoom{.name = "Flickwell_ab",
                        .maxPlayers = 2,
                        .properties = {{"GN", std::string("Flickwell")},
                                       {"campaign", std::int32_t{6}},
                                       {"secret", std::string("x")}},
                        .lobbyKeys = {"GN", "campaign"}});
  const auto created = TakeOf<RoomJoined>(host);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_TRUE(created[0].created);
  EXPECT_EQ(created[0].localActor, 1);
  EXPECT_EQ(created[0].masterActor, 1);

  Tick(1);
  const auto update = TakeOf<RoomList>(guest);
  ASSERT_EQ(update.size(), 1u);
  ASSERT_EQ(update[0].rooms.size(), 1u);
  const RoomInfo& listed = update[0].rooms[0];
  EXPECT_EQ(listed.name, "Flickwell_ab");
  EXPECT_EQ(listed.playerCount, 1u);
  EXPECT_EQ(listed.maxPlayers, 2u);
  // Only the properties listed in the lobby are shown there.
  EXPECT_EQ(listed.properties, (Properties{{"GN", std::string("Flickwell")}, {"campaign", std::int32_t{6}}}));

  Send(guest, JoinRoom{.name = "Flickwell_ab"});
  const auto joined = TakeOf<RoomJoined>(guest);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_FALSE(joined[0].created);
  EXPECT_EQ(joined[0].localActor, 2);
  ASSERT_EQ(joined[0].players.size(), 2u);
  EXPECT_EQ(joined[0].players[0].nickname, "Lamis_u1");
  EXPECT_EQ(joined[0].players[1].nickname, "Ana_u2");
  EXPECT_EQ(FindProperty(joined[0].properties, "secret") != nullptr, true);
  const auto entered = TakeOf<PlayerJoined>(host);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].player.actor, 2);

  // Once in a room the guest no longer hears of the lobby.
  Tick(1);
  EXPECT_TRUE(TakeOf<RoomList>(guest).empty());
}

TEST_F(RoomServiceTest, RefusesRoomsThatCannotBeMadeOrEntered) {
  Host("full", 1);
  const ConnectionId master = Host("closed");
  Send(master, SetRoomProperties{.open = false});
  const ConnectionId player = Connect("p");
  const struct {
    Message request;
    ErrorCode code;
    const char* text;
  } cases[] = {
      {JoinRoom{.name = "full"}, ErrorCode::RoomFull, "Game full"},
      {JoinRoom{.name = "closed"}, ErrorCode::RoomClosed, nullptr},
      {JoinRoom{.name = "nowhere"}, ErrorCode::RoomNotFound, nullptr},
      {CreateRoom{.name = "full", .maxPlayers = 2}, ErrorCode::RoomExists, nullptr},
      {CreateRoom{.name = "zero", .maxPlayers = 0}, ErrorCode::InvalidRequest, nullptr},
      {CreateRoom{.name = "many", .maxPlayers = 46}, ErrorCode::InvalidRequest, nullptr},
      {CreateRoom{.name = "", .maxPlayers = 2}, ErrorCode::InvalidRequest, nullptr},
      {LeaveRoom{}, ErrorCode::NotInRoom, nullptr},
  };
  for (const auto& c : cases) {
    Send(player, c.request);
    const auto errors = TakeOf<Error>(player);
    ASSERT_EQ(errors.size(), 1u) << MessageName(TypeOf(c.request));
    EXPECT_EQ(errors[0].code, static_cast<std::int32_t>(c.code)) << MessageName(TypeOf(c.request));
    EXPECT_EQ(errors[0].request, TypeOf(c.request));
    if (c.text) {
      EXPECT_EQ(errors[0].text, c.text);
    }
  }
  EXPECT_TRUE(out.closed.empty()) << "a refusal is no reason to close";
  // The limits themselves are allowed.
  Send(player, CreateRoom{.name = "most", .maxPlayers = 45});
  EXPECT_EQ(TakeOf<RoomJoined>(player).size(), 1u);
}

TEST_F(RoomServiceTest, MasterPassesToTheLowestActorAndTakesOverTheObjects) {
  const ConnectionId first = Host("r");
  const ConnectionId second = Guest("r", "b");
  const ConnectionId third = Guest("r", "c");
  Send(first, CreateObject{.object = {.viewId = 1001, .templateName = "Striker"}});
  Send(third, CreateObject{.object = {.viewId = 3001, .templateName = "WhiteMan"}});
  ClearAll();

  Send(first, LeaveRoom{});
  EXPECT_EQ(TakeOf<RoomLeft>(first).size(), 1u);
  for (const ConnectionId id : {second, third}) {
    const auto heard = Take(id);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(std::get<PlayerLeft>(heard[0]).actor, 1);
    EXPECT_EQ(std::get<MasterChanged>(heard[1]).actor, 2);
    // The leaver's striker stays on the board, now the new master's.
    EXPECT_EQ(std::get<OwnershipChanged>(heard[2]), (OwnershipChanged{.viewId = 1001, .owner = 2}));
  }

  // A newcomer sees both objects, with their owners, in the order they were made.
  const ConnectionId late = Guest("r", "d");
  (void)late;
  Send(second, LeaveRoom{});
  EXPECT_EQ(TakeOf<MasterChanged>(third).back().actor, 3);
  const ConnectionId later = Connect("e");
  Send(later, JoinRoom{.name = "r"});
  const auto joined = TakeOf<RoomJoined>(later);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].masterActor, 3);
  ASSERT_EQ(joined[0].objects.size(), 2u);
  EXPECT_EQ(joined[0].objects[0].viewId, 1001);
  EXPECT_EQ(joined[0].objects[0].owner, 3);
  EXPECT_EQ(joined[0].objects[1].viewId, 3001);
}

TEST_F(RoomServiceTest, CallsGoWhereTheyAreMeantStampedWithTheTrueSender) {
  const ConnectionId master = Host("r");
  const ConnectionId other = Guest("r", "b");
  const ConnectionId third = Guest("r", "c");
  ClearAll();
  const auto call = [](CallTarget target, bool ranBySender) {
    return RemoteCall{.sender = 1,  // a lie: the other is actor 2
                      .viewId = 7,
                      .method = "ReceiveFinalScoreFromClient",
                      .target = target,
                      .ranBySender = ranBySender,
                      .args = {std::string("{}")}};
  };
  const struct {
    CallTarget target;
    bool ranBySender;
    int toMaster, toSender, toThird;
  } cases[] = {
      {CallTarget::All, true, 1, 0, 1},
      {CallTarget::All, false, 1, 1, 1},
      {CallTarget::Others, true, 1, 0, 1},
      {CallTarget::MasterClient, false, 1, 0, 0},
  };
  for (const auto& c : cases) {
    Send(other, call(c.target, c.ranBySender));
    const auto toMaster = TakeOf<RemoteCall>(master);
    EXPECT_EQ(static_cast<int>(toMaster.size()), c.toMaster) << static_cast<int>(c.target);
    EXPECT_EQ(static_cast<int>(TakeOf<RemoteCall>(other).size()), c.toSender) << static_cast<int>(c.target);
    EXPECT_EQ(static_cast<int>(TakeOf<RemoteCall>(third).size()), c.toThird) << static_cast<int>(c.target);
    for (const auto& received : toMaster) EXPECT_EQ(received.sender, 2);
  }
  // The master's own call to the master ran where it was made and goes nowhere.
  Send(master, call(CallTarget::MasterClient, true));
  EXPECT_TRUE(TakeOf<RemoteCall>(master).empty());
  // A master that learned of its office late did not run it: the server hands it back.
  Send(master, call(CallTarget::MasterClient, false));
  EXPECT_EQ(TakeOf<RemoteCall>(master).size(), 1u);

  const ConnectionId outsider = Connect("x");
  Send(outsider, call(CallTarget::All, false));
  const auto errors = TakeOf<Error>(outsider);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, static_cast<std::int32_t>(ErrorCode::NotInRoom));
  EXPECT_TRUE(TakeOf<RemoteCall>(master).empty());
}

TEST_F(RoomServiceTest, OnlyTheOwnerMovesABody) {
  const ConnectionId master = Host("r");
  const ConnectionId shooter = Guest("r", "b");
  Send(master, CreateObject{.object = {.viewId = 1001, .templateName = "Striker"}});
  ClearAll();
  const auto moveTo = [](float x) { return ObjectStates{.states = {ObjectState{.viewId = 1001, .pose = {.x = x}}}}; };

  Send(shooter, moveTo(1));
  EXPECT_TRUE(TakeOf<ObjectStates>(master).empty());

  Send(shooter, RequestOwnership{.viewId = 1001});
  for (const ConnectionId id : {master, shooter})
    EXPECT_EQ(TakeOf<OwnershipChanged>(id), (std::vector<OwnershipChanged>{{.viewId = 1001, .owner = 2}}));
  Send(shooter, moveTo(2));
  const auto moved = TakeOf<ObjectStates>(master);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].sender, 2);
  EXPECT_EQ(moved[0].states[0].pose.x, 2);
  // The old owner's last states, still on the way, are dropped.
  Send(master, moveTo(3));
  EXPECT_TRUE(TakeOf<ObjectStates>(shooter).empty());

  // Only ids in the creator's own range can be made.
  Send(shooter, CreateObject{.object = {.viewId = 1002, .templateName = "WhiteMan"}});
  EXPECT_EQ(TakeOf<Error>(shooter).size(), 1u);
  EXPECT_TRUE(TakeOf<CreateObject>(master).empty());
}

TEST_F(RoomServiceTest, OnlyTheMasterChangesTheRoomOrLoadsAScene) {
  const ConnectionId master = Host("r");
  const ConnectionId other = Guest("r", "b");
  Send(master, CreateObject{.object = {.viewId = 1001, .templateName = "Striker"}});
  ClearAll();

  Send(other, LoadScene{.scene = "Match"});
  Send(other, SetRoomProperties{.open = false, .visible = false});
  const auto errors = TakeOf<Error>(other);
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& error : errors) EXPECT_EQ(error.code, static_cast<std::int32_t>(ErrorCode::NotMaster));
  EXPECT_TRUE(Take(master).empty());

  Send(master, SetRoomProperties{.properties = {{"RID", std::string("2")}}, .open = false, .visible = false});
  Send(master, LoadScene{.scene = "Match"});
  const auto heard = Take(other);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(std::get<SetRoomProperties>(heard[0]).sender, 1);
  EXPECT_EQ(std::get<LoadScene>(heard[1]).scene, "Match");

  // The new scene starts without the old one's objects, and a newcomer is told which scene runs.
  Send(master, SetRoomProperties{.open = true});
  const ConnectionId late = Connect("c");
  Send(late, JoinRoom{.name = "r"});
  const auto joined = TakeOf<RoomJoined>(late);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].scene, "Match");
  EXPECT_TRUE(joined[0].objects.empty());
  EXPECT_FALSE(joined[0].visible);
}

TEST_F(RoomServiceTest, ABadConnectionIsClosedAloneWithAReason) {
  const ConnectionId master = Host("r");
  const ConnectionId bystander = Guest("r", "b");
  const struct {
    const char* fault;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"garbage", "\xFF\xFF\xFF", "malformed"},
      {"a server message", Encode(Welcome{.userId = "me"}), "may not send"},
      {"oversized", Encode(JoinRoom{.name = std::string(kMaxClientMessageBytes, 'x')}), "over the limit"},
  };
  for (const auto& c : cases) {
    const ConnectionId bad = Guest("r", c.fault);
    service.Receive(bad, c.bytes, now);
    ASSERT_TRUE(out.closed.count(bad)) << c.fault;
    EXPECT_NE(out.closed[bad].find(c.reason), std::string::npos) << c.fault << ": " << out.closed[bad];
    EXPECT_EQ(TakeOf<PlayerLeft>(master).size(), 1u) << c.fault;
  }

  // Anything before the hello.
  const ConnectionId early = nextConnection++;
  service.Open(early, now, "10.0.0.1");
  Send(early, JoinLobby{});
  EXPECT_NE(out.closed[early].find("hello"), std::string::npos);

  // A flood: the flooder goes, the room goes on.
  const ConnectionId flooder = Guest("r", "flooder");
  for (int i = 0; i < 1000 && !out.closed.count(flooder); ++i) Send(flooder, Ping{.token = 1});
  EXPECT_NE(out.closed[flooder].find("flooding"), std::string::npos);
  ClearAll();
  service.Receive(flooder, Encode(Ping{}), now);
  EXPECT_TRUE(Take(flooder).empty()) << "a closed connection is forgotten";

  Send(bystander, RemoteCall{.viewId = 7, .method = "ReceiveCarromTurnUpdate", .target = CallTarget::Others});
  EXPECT_EQ(TakeOf<RemoteCall>(master).size(), 1u);
  EXPECT_FALSE(out.closed.count(master) || out.closed.count(bystander));
  EXPECT_EQ(service.ConnectionCount(), 2u);
}

TEST_F(RoomServiceTest, AskingForTheRoomListOverAndOverCountsAsFlooding) {
  for (int room = 0; room < 300; ++room) Host("Flickwell_room" + std::to_string(room));
  const ConnectionId greedy = Connect("greedy");
  int joins = 0;
  while (!out.closed.count(greedy) && joins < 1000) {
    Send(greedy, JoinLobby{});
    out.sent[greedy].clear();
    ++joins;
  }
  EXPECT_NE(out.closed[greedy].find("flooding"), std::string::npos);
  // The whole list weighs far more than the request: the byte budget runs out long before the
  // message budget would.
  EXPECT_LT(joins, 200);
}

TEST_F(RoomServiceTest, ASilentPeerIsDroppedAndAPingingOneIsNot) {
  const ConnectionId silent = Host("r");
  const ConnectionId pinging = Guest("r", "b");
  for (int second = 1; second <= 11; ++second) {
    Tick(1);
    Send(pinging, Ping{.token = static_cast<std::uint32_t>(second)});
  }
  EXPECT_FALSE(out.closed.count(silent)) << "dropped after " << now << " s";
  Tick(1.5);
  Send(pinging, Ping{});
  Tick(0.5);
  ASSERT_TRUE(out.closed.count(silent)) << "still there after " << now << " s";
  EXPECT_NE(out.closed[silent].find("silent"), std::string::npos);
  EXPECT_FALSE(out.closed.count(pinging));
  EXPECT_EQ(TakeOf<MasterChanged>(pinging).back().actor, 2);
}

// A phone whose page went to the background says so, and keeps its place through up to two minutes of
// silence; one that asks for longer gets two minutes, and one that said it is back is held to the usual limit.
TEST_F(RoomServiceTest, APeerThatSaidItIsAwayKeepsItsPlaceForTwoMinutes) {
  const ConnectionId away = Host("r");
  const ConnectionId greedy = Guest("r", "b");
  const ConnectionId back = Guest("r", "c");
  const ConnectionId watcher = Guest("r", "d");
  Send(away, Away{.seconds = 120});
  Send(greedy, Away{.seconds = 100000});
  Send(back, Away{.seconds = 120});
  Send(back, Away{.seconds = 0});
  for (int second = 1; second <= 119; ++second) {
    Tick(1);
    Send(watcher, Ping{});
  }
  EXPECT_TRUE(out.closed.count(back)) << "a peer that came back is held to the usual limit";
  EXPECT_FALSE(out.closed.count(away)) << "dropped after " << now << " s away";
  EXPECT_FALSE(out.closed.count(greedy));
  // It comes back within the two minutes: its messages still reach the room, and it pings on.
  Send(away, Ping{});
  for (int second = 1; second <= 5; ++second) {
    Tick(1);
    Send(watcher, Ping{});
    Send(away, Ping{});
  }
  EXPECT_FALSE(out.closed.count(away));
  ASSERT_TRUE(out.closed.count(greedy)) << "an allowance is two minutes at most";
  EXPECT_NE(out.closed[greedy].find("silent"), std::string::npos);
  EXPECT_FALSE(out.closed.count(watcher));
}

TEST_F(RoomServiceTest, GameVersionsNeverMeet) {
  Host("r");
  const ConnectionId same = Connect("same", "1");
  const ConnectionId newer = Connect("newer", "2");
  for (const ConnectionId id : {same, newer}) Send(id, JoinLobby{});
  EXPECT_EQ(TakeOf<RoomList>(same).at(0).rooms.size(), 1u);
  EXPECT_TRUE(TakeOf<RoomList>(newer).at(0).rooms.empty());

  Send(newer, JoinRoom{.name = "r"});
  EXPECT_EQ(TakeOf<Error>(newer).at(0).code, static_cast<std::int32_t>(ErrorCode::RoomNotFound));
  // The same name is free at the other version.
  Send(newer, CreateRoom{.name = "r", .maxPlayers = 2});
  EXPECT_EQ(TakeOf<RoomJoined>(newer).size(), 1u);
}

TEST_F(RoomServiceTest, ALongRoomListComesInPiecesThatReplaceOnlyOnce) {
  for (int room = 0; room < 450; ++room) Host("Flickwell_" + std::to_string(room));
  const ConnectionId watcher = Connect("w");
  Send(watcher, JoinLobby{});
  const auto lists = TakeOf<RoomList>(watcher);
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_TRUE(lists[0].replace);
  EXPECT_FALSE(lists[1].replace || lists[2].replace);
  std::set<std::string> names;
  for (const auto& list : lists)
    for (const auto& room : list.rooms) names.insert(room.name);
  EXPECT_EQ(names.size(), 450u);
}

TEST_F(RoomServiceTest, TheLobbyHearsOfRoomsThatFillUpAndGo) {
  const ConnectionId watcher = Connect("w");
  Send(watcher, JoinLobby{});
  const ConnectionId host = Host("r", 2);
  Guest("r");
  Tick(1);
  auto lists = TakeOf<RoomList>(watcher);
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(lists.back().rooms.back().playerCount, 2u);

  Send(host, SetRoomProperties{.open = false, .visible = false});
  Tick(1);
  lists = TakeOf<RoomList>(watcher);
  ASSERT_FALSE(lists.empty());
  EXPECT_TRUE(lists.back().rooms.back().removed);
}

}  // namespace
}  // namespace flickwell::server

namespace flickwell::server {
namespace {

using namespace protocol;

// Well-formed messages in any order, with names, ids and actors drawn from small sets so that they
// collide: whatever peers send, the service neither breaks nor says anything malformed.
TEST(RoomServiceChaos, SurvivesAnyOrderOfWellFormedRequests) {
  Recorder out;
  RoomService service(out, RoomServiceSettings{.flood = {.messagesPerSecond = 1e6, .burstMessages = 1e6}});
  std::mt19937 random(5);
  const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
  const std::string names[] = {"a", "b", ""};
  const auto someName = [&] { return names[pick(3)]; };
  const auto someView = [&] { return pick(4) * kViewIdsPerActor + pick(3); };
  const auto request = [&]() -> Message {
    switch (pick(15)) {
      case 0:
        return Hello{.protocolVersion = kProtocolVersion, .appId = "f", .gameVersion = someName()};
      case 1:
        return SetNickname{.nickname = someName()};
      case 2:
        return JoinLobby{};
      case 3:
        return LeaveLobby{};
      case 4:
        return CreateRoom{
            .name = someName(), .maxPlayers = static_cast<std::uint32_t>(pick(4)), .lobbyKeys = {someName()}};
      case 5:
        return JoinRoom{.name = someName()};
      case 6:
        return LeaveRoom{};
      case 7:
        return SetRoomProperties{.properties = {{someName(), std::int32_t{pick(3)}}}, .open = pick(2) == 0};
      case 8:
        return LoadScene{.scene = someName()};
      case 9:
        return RemoteCall{
            .viewId = someView(), .method = someName(), .target = CallTarget(pick(3)), .ranBySender = pick(2) == 0};
      case 10:
        return CreateObject{.object = {.viewId = someView(), .templateName = someName()}};
      case 11:
        return DestroyObject{.viewId = someView()};
      case 12:
        return RequestOwnership{.viewId = someView()};
      case 13:
        return ObjectStates{.states = {ObjectState{.viewId = someView()}}};
      default:
        return Ping{};
    }
  };
  double now = 0;
  ConnectionId next = 1;
  std::vector<ConnectionId> open;
  for (int step = 0; step < 20000; ++step) {
    if (open.size() < 6 || pick(50) == 0) {
      service.Open(next, now, "10.0.0.1");
      open.push_back(next++);
    }
    const std::size_t index = static_cast<std::size_t>(pick(static_cast<int>(open.size())));
    const ConnectionId connection = open[index];
    if (pick(100) == 0) {
      service.Closed(connection, now);
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      service.Receive(connection, Encode(request()), now);
    }
    if (const auto still = std::find(open.begin(), open.end(), connection);
        still != open.end() && out.closed.count(connection))
      open.erase(still);
    now += 0.001;
    if (step % 100 == 0) service.Tick(now);
  }
  // Every message the service sent decodes, and the peers it still holds are the ones left open.
  for (const auto& [connection, messages] : out.sent)
    for (const auto& bytes : messages) ASSERT_TRUE(std::holds_alternative<Message>(Decode(bytes)));
  EXPECT_EQ(service.ConnectionCount(), open.size());
}

// One client once shut the lobby for everyone: 64 listed properties of 60 KB made a listing of 3.8 MB,
// and one process opened thousands of rooms; every watcher was then cut as not reading.
TEST_F(RoomServiceTest, WhatOneClientPutsIntoTheLobbyIsBounded) {
  const auto refused = [&](ConnectionId id) {
    const auto errors = TakeOf<Error>(id);
    return !errors.empty() && errors.back().code == static_cast<std::int32_t>(ErrorCode::InvalidRequest);
  };
  // `count` properties of `bytes` each, every one listed `listings` times.
  const auto properties = [](int count, std::size_t bytes, int listings = 1) {
    CreateRoom request{.name = "big", .maxPlayers = 2};
    for (int i = 0; i < count; ++i) {
      request.properties.push_back({"k" + std::to_string(i), std::string(bytes, 'x')});
      for (int j = 0; j < listings; ++j) request.lobbyKeys.push_back("k" + std::to_string(i));
    }
    return request;
  };
  const struct {
    const char* what;
    CreateRoom request;
  } tooLarge[] = {
      {"one of 60 KB listed 64 times", properties(1, 60 * 1024, 64)},
      {"one listed of 63 KB", properties(1, 63 * 1024)},
      {"listed over the listing's bytes", properties(3, 1000)},
  };
  for (const auto& c : tooLarge) {
    const ConnectionId id = Connect(c.what);
    Send(id, c.request);
    EXPECT_TRUE(refused(id)) << c.what;
    EXPECT_FALSE(out.closed.count(id)) << c.what;
  }
  // Unlisted ones weigh too, against what a room may hold.
  const ConnectionId host = Connect("host");
  Send(host, CreateRoom{.name = "r", .maxPlayers = 2, .properties = {{"GN", std::string("Flickwell")}}});
  ASSERT_EQ(TakeOf<RoomJoined>(host).size(), 1u);
  Send(host, SetRoomProperties{.properties = {{"notes", std::string(kMaxPropertyBytesPerRoom, 'x')}}});
  EXPECT_TRUE(refused(host));
  Send(host, SetRoomProperties{.properties = {{"notes", std::string(4000, 'x')}}, .lobbyKeys = {{"notes"}}});
  EXPECT_TRUE(refused(host));
  Send(host, SetRoomProperties{.properties = {{"notes", std::string(4000, 'x')}}});
  EXPECT_TRUE(Take(host).empty()) << "a room may hold a few kilobytes it does not list";

  // One address, thousands of connections each opening a room: a few dozen stand, the rest are refused,
  // and another address still opens its own.
  int opened = 0;
  ConnectionId firstRoom = 0;
  for (int i = 0; i < 4200; ++i) {
    const ConnectionId id = Connect("p" + std::to_string(i), "1", "192.0.2.7");
    Send(id, CreateRoom{.name = "flood" + std::to_string(i), .maxPlayers = 2});
    if (TakeOf<RoomJoined>(id).empty()) continue;
    ++opened;
    if (!firstRoom) firstRoom = id;
  }
  EXPECT_EQ(opened, 64);
  const ConnectionId other = Connect("other", "1", "198.51.100.1");
  Send(other, CreateRoom{.name = "mine", .maxPlayers = 2});
  EXPECT_EQ(TakeOf<RoomJoined>(other).size(), 1u);

  // The address may open another once one of its rooms has ended.
  const ConnectionId last = Connect("late", "1", "192.0.2.7");
  Send(last, CreateRoom{.name = "late", .maxPlayers = 2});
  EXPECT_TRUE(refused(last));
  service.Closed(firstRoom, now);
  Send(last, CreateRoom{.name = "late", .maxPlayers = 2});
  EXPECT_EQ(TakeOf<RoomJoined>(last).size(), 1u);
}

// A phone that takes in a little at a time gets the whole list, however long, and is never more than a
// little behind: the service waits while what it sent is still queued.
TEST_F(RoomServiceTest, ASlowWatcherGetsAWholeLongListWithoutFallingFarBehind) {
  out.trackQueues = true;
  // Rooms from as many addresses, each with the largest listing a room may have.
  const std::string listed(kMaxListedBytesPerRoom - 8, 'x');
  for (int room = 0; room < 3000; ++room) {
    const ConnectionId id = Connect("h" + std::to_string(room));
    Send(id, CreateRoom{.name = "Flickwell_" + std::to_string(room),
                        .maxPlayers = 2,
                        .properties = {{"RN", listed}},
                        .lobbyKeys = {"RN"}});
    out.sent[id].clear();
    out.queued[id] = 0;
  }
  const ConnectionId watcher = Connect("w");
  Send(watcher, JoinLobby{});
  std::set<std::string> seen;
  std::size_t mostQueued = 0;
  // A phone on a poor link, 1 MB a second; the hosts fall silent after 12 s, so the list must be through
  // by then.
  const std::size_t readPerTick = 256 * 1024;
  for (int tick = 0; tick < 44 && seen.size() < 3000; ++tick) {
    mostQueued = std::max(mostQueued, out.queued[watcher]);
    out.queued[watcher] -= std::min(out.queued[watcher], readPerTick);
    for (const auto& list : TakeOf<RoomList>(watcher))
      for (const auto& room : list.rooms) seen.insert(room.name);
    Send(watcher, Ping{});
    Tick(0.25);
  }
  EXPECT_EQ(seen.size(), 3000u);
  EXPECT_LT(mostQueued, 512u * 1024) << "the host cuts a peer with 1 MiB queued";
  EXPECT_EQ(TakeOf<RoomList>(watcher).size(), 0u);
  EXPECT_FALSE(out.closed.count(watcher));
}

}  // namespace
}  // namespace flickwell::server
