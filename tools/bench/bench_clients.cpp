// The bench's own clients: a bare WebSocket client of the room protocol and a framed TCP client for
// the bare relay. They hold nothing a game holds, so the client side costs little beside the server.
#include "bench_clients.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::bench {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;
using Clock = std::chrono::steady_clock;
using Bytes = std::shared_ptr<const std::string>;

// The time between two calls of one room; 20 calls a second would make it 50,000,000 ns.
constexpr auto kCallPeriod = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / kCallsPerSecond));
// Well inside the server's silence limit.
constexpr int kTicksPerPing = static_cast<int>(protocol::kPingIntervalSeconds * kCallsPerSecond);
// Rooms that one thread sets up at once; more only fills the server's accept queue.
constexpr int kSetupWindow = 16;
constexpr std::size_t kStampBytes = sizeof(std::int64_t);
constexpr std::size_t kFrameHeaderBytes = 2;
constexpr std::size_t kReadChunkBytes = 4096;
// Sixteen characters, so the eight-byte stamp fits over its start. The text must not occur earlier
// in the encoded call, since the first match is taken as the place for the stamp.
constexpr char kStampMarker[] = "flickwell-bench!";  // where the stamp goes in the encoded call
constexpr const char* kCallMethod = "benchTick";

// Both members of a room live in this process and read the same steady clock, so subtracting a
// stamp from a later reading gives the latency directly.
std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::string RoomName(int room) { return "bench-" + std::to_string(room); }

// Puts the length in front, low byte first: 300 bytes of payload start with 0x2C 0x01. The payload
// must stay below 65536 bytes to fit the two-byte length.
std::string Framed(std::string_view payload) {
  std::string frame(kFrameHeaderBytes, '\0');
  frame[0] = static_cast<char>(payload.size() & 0xFF);
  frame[1] = static_cast<char>(payload.size() >> 8);
  frame.append(payload);
  return frame;
}

// The call as the room protocol carries it: its encoding is exactly kCallBytes long, with the send
// time at `stampOffset`.
struct CallTemplate {
  std::string bytes;
  std::size_t stampOffset = 0;

  CallTemplate() {
    protocol::RemoteCall call{
        .viewId = 1, .method = kCallMethod, .target = protocol::CallTarget::Others, .ranBySender = true};
    std::string blob = kStampMarker;
    // Each pass encodes the call, measures it and pads the blob by what is missing: an encoding 30
    // bytes short gets 30 dots. Measuring again after padding avoids having to know how the codec
    // stores lengths.
    for (;;) {
      call.args = {protocol::Blob{blob}};
      bytes = protocol::Encode(call);
      if (bytes.size() >= kCallBytes) break;
      blob.append(kCallBytes - bytes.size(), '.');
    }
    stampOffset = bytes.find(kStampMarker);
  }

  // Each send gets its own copy, because an earlier call may still be in a write queue with its
  // own stamp.
  Bytes Stamped(std::int64_t now) const {
    auto message = std::make_shared<std::string>(bytes);
    std::memcpy(message->data() + stampOffset, &now, kStampBytes);
    return message;
  }
};

// One instance serves all the lanes. The settings and endpoint are filled in before the threads
// start and only read afterwards; what changes during a run is atomic or guarded by
// `problemMutex`.
struct Shared {
  FleetSettings settings;
  tcp::endpoint endpoint;
  CallTemplate call;
  Bytes roomsPing = std::make_shared<const std::string>(protocol::Encode(protocol::Ping{.token = 1}));
  Bytes barePing = std::make_shared<const std::string>(Framed("keepalive"));
  // With both bounds at zero no tick counts as part of a run, so rooms that are ready only send
  // pings until `Traffic` sets the bounds.
  std::atomic<std::int64_t> runStart{0};
  std::atomic<std::int64_t> runEnd{0};
  std::atomic<bool> stopping{false};
  std::atomic<int> ready{0};
  std::atomic<int> failedRooms{0};
  std::atomic<std::uint64_t> sent{0};
  std::atomic<std::uint64_t> delivered{0};
  std::atomic<std::uint64_t> lost{0};
  std::mutex problemMutex;
  std::string firstProblem;

  void Problem(const std::string& text) {
    const std::lock_guard<std::mutex> lock(problemMutex);
    // Only the first problem is kept, since later ones are often just its consequences.
    if (firstProblem.empty()) firstProblem = text;
  }
};

class Pair;

// One client connection; Pair says what it does.
class Connection {
 public:
  Connection(Shared& shared, Pair& pair, bool first) : shared(shared), pair(pair), first(first) {}
  virtual ~Connection() = default;
  virtual void Open() = 0;
  virtual void Ping() = 0;
  virtual void Call(std::int64_t now) = 0;
  void Close() {
    // Set before the socket closes, so the handlers of the cancelled reads and writes find it in
    // `Failed` and report nothing.
    closed = true;
    ErrorCode ignored;
    Socket().close(ignored);
  }

 protected:
  virtual tcp::socket& Socket() = 0;
  void Failed(const std::string& what, const ErrorCode& error = {});

  Shared& shared;
  Pair& pair;
  const bool first;  // the member that creates the room and sends
  bool closed = false;
};

class Pair {
 public:
  Pair(asio::io_context& io, Shared& shared, int room, std::function<void(bool)> setUp);
  void Start() {
    first->Open();
    // On the room server the guest can join only once the host's room exists: see Entered.
    if (shared.settings.wire == Wire::Bare) second->Open();
  }
  // Must run on the lane's own thread, as the timer and sockets are used there without a lock.
  void Close() {
    ticker.cancel();
    first->Close();
    second->Close();
  }
  // A member stands in the room (or is paired on the bare relay).
  void Entered(bool isFirst);
  void Received(std::int64_t stamp) {
    // Converts nanoseconds to milliseconds: 2,500,000 ns becomes 2.5. The vector belongs to the
    // lane's thread and needs no lock.
    latenciesMs.push_back(static_cast<float>(NowNanoseconds() - stamp) / 1e6f);
    shared.delivered.fetch_add(1, std::memory_order_relaxed);
  }
  void Lost(const std::string& text) {
    // Before the room is ready a loss makes it a failed room, which also lets the lane start its
    // next one; afterwards it counts as a lost connection.
    if (!isReady) {
      Done(false);
    } else {
      shared.lost.fetch_add(1);
    }
    shared.Problem("room " + std::to_string(room) + ": " + text);
  }
  const int room;
  std::vector<float> latenciesMs;

 private:
  void Done(bool succeeded) {
    // Both members may fail while the room is being set up. Counting the room twice would let
    // `Connect` stop waiting too early and would start an extra room.
    if (reported) return;
    reported = true;
    setUp(succeeded);
  }
  void Tick();

  Shared& shared;
  asio::steady_timer ticker;
  std::unique_ptr<Connection> first;
  std::unique_ptr<Connection> second;
  std::function<void(bool)> setUp;
  bool firstIn = false;
  bool secondIn = false;
  bool isReady = false;
  bool reported = false;
  // The scheduled moment of the next tick, which is not necessarily when its handler runs.
  Clock::time_point nextTick;
  int ticks = 0;
};

void Connection::Failed(const std::string& what, const ErrorCode& error) {
  // A connection reports one failure at most: its read and its write can both fail from the same
  // break, and during shutdown errors are expected.
  if (closed || shared.stopping) return;
  closed = true;
  pair.Lost(std::string(first ? "sender " : "receiver ") + what + (error ? ": " + error.message() : ""));
}

// The room protocol over WebSocket.
class RoomsConnection : public Connection {
 public:
  RoomsConnection(asio::io_context& io, Shared& shared, Pair& pair, bool first)
      : Connection(shared, pair, first), ws(std::in_place, io) {}

  void Open() override {
    Socket().async_connect(shared.endpoint, [this](ErrorCode error) {
      if (error) return Failed("cannot connect", error);
      Socket().set_option(tcp::no_delay(true));
      ws->binary(true);
      // Sends each message as a single WebSocket frame.
      ws->auto_fragment(false);
      // Masking keys come from the cheaper generator, which leaves more of the processor to the
      // server under test.
      ws->secure_prng(false);
      ws->read_message_max(protocol::kMaxServerMessageBytes);
      ws->async_handshake("127.0.0.1", "/ws", [this](ErrorCode error) {
        if (error) return Failed("no handshake", error);
        protocol::Hello hello{.protocolVersion = protocol::kProtocolVersion,
                              .appId = "flickwell-bench",
                              .gameVersion = "1",
                              .nickname = (first ? "host-" : "guest-") + std::to_string(pair.room)};
        // The rest of the setup is driven by the replies: `Heard` answers the welcome by creating
        // or joining the room.
        Write(std::make_shared<const std::string>(protocol::Encode(hello)));
        Read();
      });
    });
  }

  void Ping() override { Write(shared.roomsPing); }
  void Call(std::int64_t now) override { Write(shared.call.Stamped(now)); }

 protected:
  tcp::socket& Socket() override { return ws->next_layer(); }

 private:
  void Write(Bytes message) {
    if (closed) return;
    queue.push_back(std::move(message));
    // A stream allows one write at a time. A queue of exactly one means that nothing was in
    // flight; otherwise the running write's handler takes this message in its turn.
    if (queue.size() == 1) WriteNext();
  }

  void WriteNext() {
    ws->async_write(asio::buffer(*queue.front()), [this](ErrorCode error, std::size_t) {
      if (error) return Failed("cannot send", error);
      // The message stays at the front until its write ends, because the write refers to its bytes
      // without copying them.
      queue.pop_front();
      if (!queue.empty()) WriteNext();
    });
  }

  void Read() {
    ws->async_read(buffer, [this](ErrorCode error, std::size_t) {
      if (error) return Failed("cannot read", error);
      const auto data = buffer.cdata();
      Heard(std::string_view(static_cast<const char*>(data.data()), data.size()));
      // Consumed only after `Heard` returns, since the view passed to it points into this buffer.
      buffer.consume(buffer.size());
      if (!closed) Read();
    });
  }

  void Heard(std::string_view bytes) {
    auto decoded = protocol::Decode(bytes);
    auto* message = std::get_if<protocol::Message>(&decoded);
    if (!message) return Failed("got a malformed message");
    if (auto* call = std::get_if<protocol::RemoteCall>(message)) {
      std::int64_t stamp = 0;
      // The method name, the blob and its size are checked before the stamp is read, so a foreign
      // call is a failure and not a false latency.
      const auto* blob = call->args.empty() ? nullptr : std::get_if<protocol::Blob>(&call->args[0]);
      if (call->method != kCallMethod || !blob || blob->bytes.size() < kStampBytes)
        return Failed("got a call that was not sent");
      std::memcpy(&stamp, blob->bytes.data(), kStampBytes);
      pair.Received(stamp);
    } else if (std::holds_alternative<protocol::Welcome>(*message)) {
      if (first)
        Write(std::make_shared<const std::string>(
            protocol::Encode(protocol::CreateRoom{.name = RoomName(pair.room), .maxPlayers = 2})));
      else
        Write(std::make_shared<const std::string>(protocol::Encode(protocol::JoinRoom{.name = RoomName(pair.room)})));
    } else if (std::holds_alternative<protocol::RoomJoined>(*message)) {
      pair.Entered(first);
    } else if (auto* refused = std::get_if<protocol::Error>(message)) {
      // Marked closed by hand because this path skips `Failed`; the read error that may follow is
      // then not counted as a second loss.
      closed = true;
      pair.Lost("refused: " + refused->text);
    }
  }

  std::optional<websocket::stream<tcp::socket>> ws;
  beast::flat_buffer buffer;
  std::deque<Bytes> queue;
};

// Framed bytes for the bare relay.
class BareConnection : public Connection {
 public:
  BareConnection(asio::io_context& io, Shared& shared, Pair& pair, bool first)
      : Connection(shared, pair, first), socket(io) {}

  void Open() override {
    socket.async_connect(shared.endpoint, [this](ErrorCode error) {
      if (error) return Failed("cannot connect", error);
      socket.set_option(tcp::no_delay(true));
      // The relay takes exactly four bytes as the room number. It copies them in and out in the
      // machine's own byte order, which works because it only has to match the two members.
      const auto room = static_cast<std::uint32_t>(pair.room);
      Write(std::make_shared<const std::string>(
          Framed(std::string_view(reinterpret_cast<const char*>(&room), sizeof room))));
      Read();
    });
  }

  void Ping() override { Write(shared.barePing); }

  void Call(std::int64_t now) override {
    // The stamp overwrites the first eight bytes of the payload, so `kCallBytes` must be at least
    // that. The receiver knows a call by this exact length.
    auto frame = std::make_shared<std::string>(Framed(std::string(kCallBytes, '.')));
    std::memcpy(frame->data() + kFrameHeaderBytes, &now, kStampBytes);
    Write(std::move(frame));
  }

 protected:
  tcp::socket& Socket() override { return socket; }

 private:
  void Write(Bytes frame) {
    if (closed) return;
    queue.push_back(std::move(frame));
    // The same rule as for the WebSocket client: one write in flight, the others waiting in order.
    if (queue.size() == 1) WriteNext();
  }

  void WriteNext() {
    asio::async_write(socket, asio::buffer(*queue.front()), [this](ErrorCode error, std::size_t) {
      if (error) return Failed("cannot send", error);
      queue.pop_front();
      if (!queue.empty()) WriteNext();
    });
  }

  void Read() {
    socket.async_read_some(asio::buffer(chunk), [this](ErrorCode error, std::size_t size) {
      if (error) return Failed("cannot read", error);
      received.append(chunk, size);
      std::size_t at = 0;
      // TCP keeps no frame borders, so one read may bring several frames or part of one. With 140
      // bytes received and frames of 102 in all, the first is handled and 38 bytes wait for the
      // next read.
      while (received.size() - at >= kFrameHeaderBytes) {
        const std::size_t length = static_cast<unsigned char>(received[at]) |
                                   static_cast<std::size_t>(static_cast<unsigned char>(received[at + 1])) << 8;
        if (received.size() - at < kFrameHeaderBytes + length) break;
        const char* payload = received.data() + at + kFrameHeaderBytes;
        // An empty frame is the relay's sign that both members are in. Other lengths, such as the
        // nine bytes of a keepalive, are passed over.
        if (length == 0) {
          pair.Entered(first);
        } else if (length == kCallBytes) {
          std::int64_t stamp = 0;
          std::memcpy(&stamp, payload, kStampBytes);
          pair.Received(stamp);
        }
        at += kFrameHeaderBytes + length;
      }
      // Handled frames are removed in one go after the loop, because `payload` points into this
      // string while it runs.
      received.erase(0, at);
      if (!closed) Read();
    });
  }

  tcp::socket socket;
  char chunk[kReadChunkBytes];
  std::string received;
  std::deque<Bytes> queue;
};

Pair::Pair(asio::io_context& io, Shared& shared, int room, std::function<void(bool)> setUp)
    : room(room), shared(shared), ticker(io), setUp(std::move(setUp)) {
  // Both connections and the timer use the lane's one io_context, so their handlers run one after
  // another on its thread and the pair needs no lock.
  if (shared.settings.wire == Wire::Rooms) {
    first = std::make_unique<RoomsConnection>(io, shared, *this, true);
    second = std::make_unique<RoomsConnection>(io, shared, *this, false);
  } else {
    first = std::make_unique<BareConnection>(io, shared, *this, true);
    second = std::make_unique<BareConnection>(io, shared, *this, false);
  }
}

void Pair::Entered(bool isFirst) {
  (isFirst ? firstIn : secondIn) = true;
  // Joining earlier could reach the server before the room exists and be refused.
  if (isFirst && shared.settings.wire == Wire::Rooms) second->Open();
  if (!firstIn || !secondIn || isReady) return;
  isReady = true;
  // Rooms send at evenly spread moments rather than all at once.
  nextTick = Clock::now() + kCallPeriod * room / shared.settings.rooms;
  Tick();
  // Reports the success, which also starts the lane's next room.
  Done(true);
}

void Pair::Tick() {
  // The timer is set to a fixed moment, not to a delay from now, so late handlers do not shift the
  // schedule. After a stall the overdue ticks fire at once until the room has caught up.
  ticker.expires_at(nextTick);
  ticker.async_wait([this](ErrorCode error) {
    // Closing the pair cancels the timer. Returning without another `Tick` ends the chain.
    if (error || shared.stopping) return;
    const std::int64_t due = std::chrono::duration_cast<std::chrono::nanoseconds>(nextTick.time_since_epoch()).count();
    // The planned moment decides whether a tick belongs to the run, so a busy client still sends
    // the calls that were due. The stamp itself is taken when the call is handed over.
    const bool running = due >= shared.runStart && due < shared.runEnd;
    if (running) {
      first->Call(NowNanoseconds());
      shared.sent.fetch_add(1, std::memory_order_relaxed);
    }
    if (++ticks % kTicksPerPing == 0) {
      // The second member makes no calls, so its pings are what it sends to stay connected. The
      // first needs them only outside a run, when no calls go out.
      second->Ping();
      if (!running) first->Ping();
    }
    nextTick += kCallPeriod;
    Tick();
  });
}

}  // namespace

// One io_context and its thread per lane; each lane sets up and drives a share of the rooms.
class ClientFleet::Impl {
 public:
  // The order of the members matters: `pairs` comes after `io` and is destroyed before it, as the
  // sockets and timers in it need their io_context.
  struct Lane {
    asio::io_context io{1};
    // Keeps `run` from returning while the lane has nothing to do; the destructor resets it to let
    // the thread end.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{asio::make_work_guard(io)};
    std::vector<std::unique_ptr<Pair>> pairs;
    std::size_t nextToStart = 0;
    std::thread thread;
  };

  explicit Impl(FleetSettings settings) {
    shared.settings = settings;
    shared.endpoint = tcp::endpoint(asio::ip::address_v4::loopback(), settings.port);
    // At least one lane exists even when the settings ask for none, so the remainder below does
    // not divide by zero.
    lanes.resize(static_cast<std::size_t>(std::max(1, settings.threads)));
    for (auto& lane : lanes) lane = std::make_unique<Lane>();
    for (int room = 0; room < settings.rooms; ++room) {
      // Rooms are dealt out in turn: 10 rooms over 4 lanes make 3, 3, 2 and 2. The lanes are held
      // by pointer, so the references kept in the callbacks stay valid.
      Lane& lane = *lanes[static_cast<std::size_t>(room) % lanes.size()];
      lane.pairs.push_back(std::make_unique<Pair>(lane.io, shared, room, [this, &lane](bool succeeded) {
        (succeeded ? shared.ready : shared.failedRooms).fetch_add(1);
        // A failed room also makes way for the next, so one failure does not narrow the window.
        StartNext(lane);
      }));
    }
  }

  ~Impl() {
    // Raised first, so that errors caused by the closing are not reported as lost connections.
    shared.stopping = true;
    for (auto& lane : lanes) {
      // The closing is posted because a pair may only be touched on its lane's thread. Once the
      // cancelled handlers have run and the guard is gone, `run` returns and the join below can
      // finish.
      asio::post(lane->io, [&lane] {
        for (auto& pair : lane->pairs) pair->Close();
        lane->work.reset();
      });
    }
    for (auto& lane : lanes)
      if (lane->thread.joinable()) lane->thread.join();
  }

  void StartNext(Lane& lane) {
    // Runs on the lane's thread, so the index needs no lock. Once the rooms have run out, further
    // calls do nothing.
    if (lane.nextToStart < lane.pairs.size()) lane.pairs[lane.nextToStart++]->Start();
  }

  std::string Connect(double timeoutSeconds) {
    for (auto& lane : lanes) {
      // These tasks wait in the io_context until the thread below runs it. Each one starts a room,
      // and each room that reports starts another, which holds the number in setup at 16 or fewer.
      for (int i = 0; i < kSetupWindow; ++i) asio::post(lane->io, [this, &lane = *lane] { StartNext(lane); });
      // `Connect` may be called only once per fleet: assigning to a thread that is still joinable
      // ends the program.
      lane->thread = std::thread([&lane = *lane] { lane.io.run(); });
    }
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Failed rooms count as answered, so the wait ends as soon as the outcome of each room is
    // known, not only at the deadline.
    while (shared.ready + shared.failedRooms < shared.settings.rooms && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An empty text means that the full number of rooms is ready.
    if (shared.ready == shared.settings.rooms) return {};
    const std::lock_guard<std::mutex> lock(shared.problemMutex);
    return std::to_string(shared.ready.load()) + " of " + std::to_string(shared.settings.rooms) + " rooms set up" +
           (shared.firstProblem.empty() ? " in time" : "; " + shared.firstProblem);
  }

  TrafficResult Traffic(double seconds, double drainSeconds) {
    // The start lies a little ahead, which leaves time to store both bounds before the first tick
    // of the run falls due.
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto stamp = [](Clock::time_point at) {
      return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    };
    shared.runStart = stamp(start);
    shared.runEnd = stamp(end);
    // A tick due just before the end may run a little after it.
    std::this_thread::sleep_until(end + std::chrono::milliseconds(100));
    const auto drainEnd = Clock::now() + std::chrono::duration<double>(drainSeconds);
    // Waits for calls still on their way, but not beyond `drainSeconds`, because a call lost with
    // its connection will not arrive.
    while (shared.delivered < shared.sent && Clock::now() < drainEnd)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));

    TrafficResult result;
    for (auto& lane : lanes) {
      std::promise<std::vector<float>> latencies;
      // The latencies are copied on the thread that writes them, and the future makes this thread
      // wait for the copy. The lane's thread must therefore still be running, so `Connect` has to
      // come first.
      asio::post(lane->io, [&latencies, &lane] {
        std::vector<float> all;
        for (auto& pair : lane->pairs) all.insert(all.end(), pair->latenciesMs.begin(), pair->latenciesMs.end());
        latencies.set_value(std::move(all));
      });
      const auto part = latencies.get_future().get();
      result.latenciesMs.insert(result.latenciesMs.end(), part.begin(), part.end());
    }
    // The counters and latencies add up over the life of the fleet; they are not reset between
    // runs.
    result.sent = shared.sent;
    result.delivered = shared.delivered;
    result.lostConnections = shared.lost;
    const std::lock_guard<std::mutex> lock(shared.problemMutex);
    result.firstProblem = shared.firstProblem;
    return result;
  }

 private:
  // Declared before the lanes so that it outlives them: the pairs and connections hold references
  // to it.
  Shared shared;
  std::vector<std::unique_ptr<Lane>> lanes;
};

ClientFleet::ClientFleet(FleetSettings settings) : impl(std::make_unique<Impl>(settings)) {}
// Defined here, where `Impl` is a complete type, as the unique_ptr needs in order to delete it.
ClientFleet::~ClientFleet() = default;
std::string ClientFleet::Connect(double timeoutSeconds) { return impl->Connect(timeoutSeconds); }
TrafficResult ClientFleet::Traffic(double seconds, double drainSeconds) { return impl->Traffic(seconds, drainSeconds); }

}  // namespace flickwell::bench
