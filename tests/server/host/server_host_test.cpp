#include "server/host/server_host.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "../websocket_client_frame.h"
#include "platform/native/native_network.h"
#include "platform/rooms.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::server {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class Calls : public RoomListener {
 public:
  void OnRemoteCall(const RoomCall& call) override { methods.push_back(call.method); }
  void OnJoinRoomFailed(int code, const std::string&) override { joinFailures.push_back(code); }
  void OnDisconnected(const std::string& cause) override { disconnects.push_back(cause); }
  void OnObjectState(const NetObjectState& state) override { lastX = state.pose.x; }
  int Count(const std::string& method) const {
    return static_cast<int>(std::count(methods.begin(), methods.end(), method));
  }
  std::vector<std::string> methods;
  std::vector<int> joinFailures;
  std::vector<std::string> disconnects;
  float lastX = 0;
};

// A device of the desktop back end: real sockets, real time.
struct Player {
  explicit Player(NativeNetworkSettings settings = {}) : network(settings), client(network) {
    client.AddListener(&calls);
  }
  NativeNetwork network;
  RoomClient client;
  Calls calls;
};

// The real server on a free loopback port, served from a thread of its own.
class ServerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("flickwell-host-" + std::to_string(std::random_device{}()));
    Write(root / "content/campaigns.json",
          R"({"campaigns":[{"id":6,"name":"Quorlings","translations":[{"language":"en","logo":"media/logo.png"}]}]})");
    Write(root / "content/media/logo.png", "PNG");
  }

  void TearDown() override {
    if (host) host->Stop();
    if (serving.joinable()) serving.join();
    host.reset();
    fs::remove_all(root);
  }

  void Start(fs::path certificate = {}, fs::path key = {}, std::uint16_t port = 0, ServerLimits limits = {}) {
    host = std::make_unique<ServerHost>(HostSettings{.port = port,
                                                     .contentFolder = root / "content",
                                                     .dataFolder = root / "data",
                                                     .tlsCertificate = certificate,
                                                     .tlsKey = key,
                                                     .log =
                                                         [this](const std::string& line) {
                                                           const std::lock_guard<std::mutex> lock(logMutex);
                                                           log.push_back(line);
                                                         },
                                                     .limits = limits});
    serving = std::thread([this] { host->Run(); });
  }

  std::string Url(const std::string& scheme, const std::string& path) const {
    // The certificate names the address itself, so the test needs no host name look-up (a bare system may
    // have no hosts file at all).
    return scheme + "://127.0.0.1:" + std::to_string(host->Port()) + path;
  }

  double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }

  // Polls the players as a game's frames would until `done` holds; false after `seconds`.
  bool Until(const std::function<bool()>& done, std::vector<Player*> players, double seconds = 10) {
    const double end = Now() + seconds;
    while (Now() < end) {
      for (Player* player : players) {
        player->network.Poll();
        player->client.Poll(Now());
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  bool Logged(const std::string& part) {
    const std::lock_guard<std::mutex> lock(logMutex);
    for (const auto& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  HttpResponse Fetch(Player& player, HttpRequest request) {
    auto transfer = player.network.StartHttp(std::move(request));
    Until([&] { return transfer->Response() != nullptr; }, {&player});
    return transfer->Response() ? *transfer->Response() : HttpResponse{.error = "no reply in time"};
  }

  void Connect(Player& player, const std::string& name, const std::string& scheme = "ws") {
    ASSERT_TRUE(player.client.Connect(RoomClientSettings{.serverUrl = Url(scheme, "/ws")}, name));
    ASSERT_TRUE(Until([&] { return player.client.IsConnectedAndReady(); }, {&player}))
        << name << ": " << (player.calls.disconnects.empty() ? "no answer" : player.calls.disconnects.back());
  }

  fs::path root;
  std::unique_ptr<ServerHost> host;
  std::thread serving;
  std::mutex logMutex;
  std::vector<std::string> log;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

TEST_F(ServerHostTest, PlayersMeetAndTheWebApiAnswersOnOnePort) {
  Start();
  Player host, guest;
  Connect(host, "host_1");
  Connect(guest, "guest_2");
  ASSERT_TRUE(host.client.CreateRoom("Flickwell_e2e", RoomOptions{.maxPlayers = 2}));
  ASSERT_TRUE(Until([&] { return host.client.InRoom(); }, {&host}));
  ASSERT_TRUE(guest.client.JoinRoom("Flickwell_e2e"));
  ASSERT_TRUE(Until([&] { return guest.client.InRoom(); }, {&host, &guest}));
  EXPECT_EQ(guest.client.Room()->players.size(), 2u);

  guest.client.Call(1, "ReceiveCarromTurnUpdate", CallTarget::All);
  const std::int32_t striker = host.client.Instantiate("Striker", NetPose{});
  ASSERT_TRUE(
      Until([&] { return host.calls.Count("ReceiveCarromTurnUpdate") == 1 && guest.client.FindObject(striker); },
            {&host, &guest}));
  guest.client.RequestOwnership(striker);
  ASSERT_TRUE(Until([&] { return guest.client.IsMine(striker); }, {&host, &guest}));
  guest.client.SendState(NetObjectState{.viewId = striker, .pose = {.x = 4.5f}});
  EXPECT_TRUE(Until([&] { return host.calls.lastX == 4.5f; }, {&host, &guest}));
  EXPECT_EQ(guest.calls.Count("ReceiveCarromTurnUpdate"), 1);

  // A third player finds the room full.
  Player late;
  Connect(late, "late_3");
  late.client.JoinRoom("Flickwell_e2e");
  EXPECT_TRUE(Until([&] { return !late.calls.joinFailures.empty(); }, {&late}));
  EXPECT_EQ(late.calls.joinFailures, std::vector<int>{32765});

  const HttpResponse campaigns = Fetch(host, HttpRequest{.url = Url("http", "/api/v1/campaigns?gameId=1")});
  EXPECT_EQ(campaigns.status, 200) << campaigns.error;
  EXPECT_NE(campaigns.body.find("\"" + Url("http", "/media/logo.png") + "\""), std::string::npos) << campaigns.body;
  EXPECT_EQ(Fetch(host, HttpRequest{.url = Url("http", "/media/logo.png")}).body, "PNG");
  // A copy that is still good: 304 with nothing after the headers, and the connection serves on.
  const HttpResponse unchanged =
      Fetch(host, HttpRequest{.url = Url("http", "/media/logo.png"), .headers = {{"If-None-Match", "*"}}});
  EXPECT_EQ(unchanged.status, 304) << unchanged.error;
  EXPECT_EQ(unchanged.body, "");
  EXPECT_EQ(Fetch(host, HttpRequest{.url = Url("http", "/media/logo.png")}).body, "PNG");

  const std::string report =
      R"({"campaign":"Quorlings","campaignID":6,"numOfUsers":2,"users":[],"leaderboard":[],"topKnowlegeablePlayers":[]})";
  const HttpRequest post{.method = "POST",
                         .url = Url("http", "/api/v1/session_result"),
                         .headers = {{"Content-Type", "application/json"}}};
  HttpRequest good = post;
  good.body = report;
  const HttpResponse stored = Fetch(host, good);
  EXPECT_EQ(stored.body, "SUCCESS") << stored.error;
  EXPECT_TRUE(stored.error.empty());
  HttpRequest bad = post;
  bad.body = "not a report";
  const HttpResponse refused = Fetch(host, bad);
  EXPECT_NE(refused.body.find("ERROR"), std::string::npos);
  EXPECT_FALSE(refused.error.empty());
  EXPECT_NE(Fetch(host, HttpRequest{.url = Url("http", "/reports.sqlite")}).status, 200);
}

TEST_F(ServerHostTest, ABrokenOrStalledClientIsClosedAloneWithAReason) {
  Start();
  Player host, guest;
  Connect(host, "host");
  Connect(guest, "guest");
  host.client.CreateRoom("Flickwell_bad", RoomOptions{.maxPlayers = 10});
  ASSERT_TRUE(Until([&] { return host.client.InRoom(); }, {&host}));
  guest.client.JoinRoom("Flickwell_bad");
  ASSERT_TRUE(Until([&] { return guest.client.InRoom(); }, {&host, &guest}));

  // Garbage straight onto a socket of its own.
  NativeNetwork rawNetwork;
  auto raw = rawNetwork.OpenSocket(Url("ws", "/ws"));
  raw->Send(std::string("\xFF\xFF\xFF\xFF", 4));
  const double end = Now() + 10;
  while (raw->GetState() != Socket::State::Closed && Now() < end) rawNetwork.Poll();
  EXPECT_EQ(raw->GetState(), Socket::State::Closed);
  EXPECT_TRUE(Until([&] { return Logged("malformed"); }, {&host, &guest}));

  // A member that stops reading while the room sends it more and more.
  Player stalled;
  Connect(stalled, "stalled");
  stalled.client.JoinRoom("Flickwell_bad");
  ASSERT_TRUE(Until([&] { return stalled.client.InRoom(); }, {&stalled, &host, &guest}));
  const std::string bulk(60 * 1024, 'x');
  // Paced below the flood limit, so that only the stalled member breaks a rule.
  for (int round = 0; round < 100 && !Logged("not reading"); ++round) {
    for (Player* sender : {&host, &guest}) sender->client.Call(2, "Bulk", CallTarget::Others, {bulk});
    Until([] { return false; }, {&host, &guest}, 0.15);
  }
  EXPECT_TRUE(Logged("not reading")) << "the stalled member was never closed";

  // The others go on.
  guest.client.Call(3, "StillHere", CallTarget::Others);
  EXPECT_TRUE(Until([&] { return host.calls.Count("StillHere") == 1; }, {&host, &guest}));
  EXPECT_TRUE(host.client.InRoom() && guest.client.InRoom());
}

// A WebSocket client of its own on a bare socket, as any browser or library may speak it.
// Connects a socket to the server on the loopback, from the address `from` when one is given; reads on it
// give up after `patience` seconds. True when the connection was made.
bool ConnectOnLoopback(int fd, std::uint16_t port, int patience, const char* from = nullptr) {
  if (from) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval wait{.tv_sec = patience, .tv_usec = 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

class BareWebSocket {
 public:
  explicit BareWebSocket(std::uint16_t port)
      : fd(socket(AF_INET, SOCK_STREAM, 0)), connected(ConnectOnLoopback(fd, port, 5)) {}
  ~BareWebSocket() { close(fd); }

  bool Upgrade() {
    Write(
        "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      char c;
      if (recv(fd, &c, 1, 0) != 1) return false;
      head += c;
    }
    return head.rfind("HTTP/1.1 101", 0) == 0;
  }
  void Write(const std::string& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // One frame from the server: its first byte and its payload; a first byte of 0 when none came.
  std::pair<std::uint8_t, std::string> Frame() {
    const std::string head = Read(2);
    if (head.size() < 2) return {0, ""};
    std::size_t length = static_cast<std::uint8_t>(head[1]) & 0x7F;
    if (length == 126) {
      const std::string more = Read(2);
      length = static_cast<std::uint8_t>(more[0]) << 8 | static_cast<std::uint8_t>(more[1]);
    }
    return {static_cast<std::uint8_t>(head[0]), Read(length)};
  }
  // True when the server has shut its end.
  bool Ended() {
    char c;
    return recv(fd, &c, 1, 0) == 0;
  }

  const int fd;
  bool connected = false;

 private:
  std::string Read(std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t part = recv(fd, bytes.data() + got, size - got, 0);
      if (part <= 0) break;
      got += static_cast<std::size_t>(part);
    }
    bytes.resize(got);
    return bytes;
  }
};

TEST_F(ServerHostTest, AnswersPingsJoinsFragmentsAndClosesCleanly) {
  Start();
  BareWebSocket client(host->Port());
  ASSERT_TRUE(client.connected && client.Upgrade());

  client.Write(ClientFrame(9, "still there?"));
  EXPECT_EQ(client.Frame(), std::make_pair(std::uint8_t{0x8A}, std::string("still there?")));

  const std::string hello = protocol::Encode(protocol::Hello{
      .protocolVersion = protocol::kProtocolVersion, .appId = "bare", .gameVersion = "1", .nickname = "b"});
  client.Write(ClientFrame(2, hello.substr(0, 5), false) + ClientFrame(9, "") + ClientFrame(0, hello.substr(5)));
  EXPECT_EQ(client.Frame().first, 0x8A);
  const auto [kind, welcome] = client.Frame();
  EXPECT_EQ(kind, 0x82);
  const auto decoded = protocol::Decode(welcome);
  EXPECT_TRUE(std::holds_alternative<protocol::Message>(decoded) &&
              std::holds_alternative<protocol::Welcome>(std::get<protocol::Message>(decoded)));

  // A pong is counted against what the client has queued like any other frame.
  client.Write(ClientFrame(2, protocol::Encode(protocol::Ping{.token = 7})));
  const auto [pongKind, pong] = client.Frame();
  EXPECT_EQ(pongKind, 0x82);
  EXPECT_EQ(pong, protocol::Encode(protocol::Pong{.token = 7}));

  client.Write(ClientFrame(8, std::string("\x03\xE8", 2)));
  EXPECT_EQ(client.Frame(), std::make_pair(std::uint8_t{0x88}, std::string("\x03\xE8", 2)));
  EXPECT_TRUE(client.Ended());
  EXPECT_TRUE(Until([&] { return Logged("the peer closed the connection"); }, {}));
}

TEST_F(ServerHostTest, AClientThatPingsAndNeverReadsIsCutOff) {
  Start();
  BareWebSocket client(host->Port());
  ASSERT_TRUE(client.connected && client.Upgrade());
  const timeval patience{.tv_sec = 1, .tv_usec = 0};
  setsockopt(client.fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  const std::string ping = ClientFrame(9, std::string(125, 'p'));
  std::string burst;
  for (int i = 0; i < 500; ++i) burst += ping;
  // Both sockets' buffers take tens of megabytes before the server's own queue fills, and a slow
  // build takes a while to read them.
  const double end = Now() + 60;
  while (!Logged("not reading") && Now() < end)
    if (send(client.fd, burst.data(), burst.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) break;
  EXPECT_TRUE(Until([&] { return Logged("not reading"); }, {}));
}

TEST_F(ServerHostTest, PlayersNoticeTheServerGoingAndReconnectWhenItIsBack) {
  Start();
  Player player;
  Connect(player, "p");
  const std::uint16_t port = host->Port();
  host->Stop();
  serving.join();
  host.reset();
  ASSERT_TRUE(Until([&] { return !player.client.IsConnected(); }, {&player}));
  ASSERT_EQ(player.calls.disconnects.size(), 1u);

  // Nothing listens now: a new try fails by itself.
  ASSERT_TRUE(
      player.client.Connect(RoomClientSettings{.serverUrl = "ws://127.0.0.1:" + std::to_string(port) + "/ws"}, "p"));
  ASSERT_TRUE(Until([&] { return player.calls.disconnects.size() == 2; }, {&player}));

  Start({}, {}, port);
  Connect(player, "p");
  EXPECT_TRUE(player.client.JoinLobby());
  EXPECT_TRUE(Until([&] { return player.client.InLobby(); }, {&player}));
}

TEST_F(ServerHostTest, SpeaksTlsAndItsClientsCheckTheCertificate) {
  const fs::path certificate = root / "cert.pem";
  const fs::path key = root / "key.pem";
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout " +
      key.string() + " -out " + certificate.string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a certificate with";
  Start(certificate, key);

  Player trusting(NativeNetworkSettings{.trustedAuthorityFile = certificate.string()});
  Connect(trusting, "trusting", "wss");
  const HttpResponse campaigns = Fetch(trusting, HttpRequest{.url = Url("https", "/api/v1/campaigns?gameId=1")});
  EXPECT_EQ(campaigns.status, 200) << campaigns.error;
  EXPECT_NE(campaigns.body.find("https://127.0.0.1:"), std::string::npos);

  Player doubting;
  ASSERT_TRUE(doubting.client.Connect(RoomClientSettings{.serverUrl = Url("wss", "/ws")}, "doubting"));
  ASSERT_TRUE(Until([&] { return !doubting.calls.disconnects.empty(); }, {&doubting}));
  EXPECT_NE(doubting.calls.disconnects[0].find("certificate"), std::string::npos) << doubting.calls.disconnects[0];
  EXPECT_FALSE(Fetch(doubting, HttpRequest{.url = Url("https", "/api/v1/campaigns")}).error.empty());
}

// A plain TCP client from any address of the loopback network (127.0.0.0/8), which stands for another
// machine.
struct RawClient {
  RawClient(std::uint16_t port, const char* from)
      : fd(socket(AF_INET, SOCK_STREAM, 0)), connected(ConnectOnLoopback(fd, port, 3, from)) {}
  ~RawClient() { close(fd); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void Write(const std::string& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // What the server says within the patience, or until it closes; empty when it said nothing.
  std::string Reply() {
    std::string reply;
    char chunk[4096];
    for (ssize_t got; (got = recv(fd, chunk, sizeof chunk, 0)) > 0;) {
      reply.append(chunk, static_cast<std::size_t>(got));
      if (reply.find("\r\n\r\n") != std::string::npos) break;
    }
    return reply;
  }
  // Whether the server has closed it (within a short wait).
  bool Closed() {
    pollfd polled{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&polled, 1, 150) <= 0) return false;
    char byte;
    return recv(fd, &byte, 1, MSG_PEEK) == 0;
  }

  int fd;
  bool connected = false;
};

std::string ReportHead(std::size_t length) {
  return "POST /api/v1/session_result HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
         "Content-Length: " +
         std::to_string(length) + "\r\n\r\n";
}

// One address once opened sockets until the server had no descriptors left and turned everyone away.
TEST_F(ServerHostTest, OneAddressHoldsABoundedShareOfTheConnections) {
  Start({}, {}, 0, ServerLimits{.connections = 60, .connectionsPerAddress = 20});
  std::vector<std::unique_ptr<RawClient>> hog;
  for (int i = 0; i < 40; ++i) hog.push_back(std::make_unique<RawClient>(host->Port(), "127.0.0.2"));
  int closed = 0;
  for (auto& client : hog) closed += client->Closed() ? 1 : 0;
  EXPECT_EQ(closed, 20);
  EXPECT_TRUE(Logged("turned away"));

  // Everyone else still gets in and plays.
  Player player;
  Connect(player, "pupil_1");
  EXPECT_EQ(Fetch(player, HttpRequest{.url = Url("http", "/media/logo.png")}).body, "PNG");

  // A connection that goes gives its place back.
  hog.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RawClient again(host->Port(), "127.0.0.2");
  EXPECT_FALSE(again.Closed());
}

// 200 connections that each announced a 5 MB report and never sent its last byte once held 1 GB for 30 s.
// Now a body larger than a report can be is refused from its head, and the bodies being received at once
// have a ceiling per address and in all; a real report from elsewhere still goes in.
TEST_F(ServerHostTest, ReportBodiesThatNeverEndHoldABoundedAmount) {
  Start({}, {}, 0, ServerLimits{.uploadBytes = 16 * 1024 * 1024, .uploadBytesPerAddress = 4 * 1024 * 1024});
  RawClient huge(host->Port(), "127.0.0.3");
  huge.Write(ReportHead(5'000'000) + "{");
  EXPECT_NE(huge.Reply().find("413"), std::string::npos);

  std::vector<std::unique_ptr<RawClient>> slow;
  int busy = 0;
  for (int i = 0; i < 12; ++i) {
    const std::string from = "127.0.0." + std::to_string(4 + i / 6);
    auto& client = slow.emplace_back(std::make_unique<RawClient>(host->Port(), from.c_str()));
    client->Write(ReportHead(1'500'000) + std::string(1000, ' '));
    pollfd polled{.fd = client->fd, .events = POLLIN, .revents = 0};
    if (poll(&polled, 1, 300) > 0 && client->Reply().find("503") != std::string::npos) ++busy;
  }
  // Two of 1.5 MB fit in an address's 4 MiB: the other four of each address are turned away at once.
  EXPECT_EQ(busy, 8);

  Player player;
  const std::string report =
      R"({"campaign":"Quorlings","campaignID":6,"numOfUsers":2,"users":[],"leaderboard":[],"topKnowlegeablePlayers":[]})";
  const HttpResponse stored = Fetch(player, HttpRequest{.method = "POST",
                                                        .url = Url("http", "/api/v1/session_result"),
                                                        .headers = {{"Content-Type", "application/json"}},
                                                        .body = report});
  EXPECT_EQ(stored.body, "SUCCESS") << stored.error;
}

// A flood of refused 4 MB bodies once kept the server's one thread busy: pings in the rooms took up to
// 950 ms. Refused bodies are not read, and the reports that are read are parsed and stored on a worker.
TEST_F(ServerHostTest, ReportsNeverHoldUpTheRooms) {
  Start();
  Player a, b;
  Connect(a, "a_1");
  Connect(b, "b_2");
  ASSERT_TRUE(a.client.CreateRoom("Flickwell_busy", RoomOptions{.maxPlayers = 2}));
  ASSERT_TRUE(Until([&] { return a.client.InRoom(); }, {&a}));
  ASSERT_TRUE(b.client.JoinRoom("Flickwell_busy"));
  ASSERT_TRUE(Until([&] { return b.client.InRoom(); }, {&a, &b}));

  // Bodies over the limit from many addresses, and large real-looking reports that are stored, all along.
  std::atomic<bool> done{false};
  std::vector<std::thread> posters;
  std::string numbers = "[";
  for (int i = 0; i < 300000; ++i) numbers += "1,";
  numbers += "1]";
  for (int poster = 0; poster < 4; ++poster)
    posters.emplace_back([&, poster] {
      for (int round = 0; !done; ++round) {
        const std::string from = "127.0." + std::to_string(poster + 1) + "." + std::to_string(round % 250 + 1);
        RawClient client(host->Port(), from.c_str());
        if (poster < 2) {
          client.Write(ReportHead(4'000'000) + std::string(4'000'000, ' '));
        } else {
          const std::string body = R"({"campaign":"Q)" + from + R"(","campaignID":6,"numOfUsers":1,"users":)" +
                                   numbers + R"(,"leaderboard":[],"topKnowlegeablePlayers":[]})";
          client.Write(ReportHead(body.size()) + body);
        }
        client.Reply();
      }
    });

  std::vector<double> waits;
  for (int call = 0; call < 40; ++call) {
    const int before = b.calls.Count("Tick");
    const double sent = Now();
    a.client.Call(1, "Tick", CallTarget::Others);
    Until([&] { return b.calls.Count("Tick") > before; }, {&a, &b}, 5);
    waits.push_back(Now() - sent);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  done = true;
  for (auto& poster : posters) poster.join();
  std::sort(waits.begin(), waits.end());
  EXPECT_LT(waits[waits.size() * 95 / 100], 0.25) << "the slowest took " << waits.back() << " s";
  EXPECT_TRUE(Logged("report stored"));
}

}  // namespace
}  // namespace flickwell::server
