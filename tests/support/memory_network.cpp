/*
 * Runs the server's services and the devices' links on one virtual clock, in one thread. Whatever
 * crosses a link becomes an event in the server's queue, and Advance is what runs the queue, so
 * nothing arrives until a test moves the clock. Each connection is a Pipe held jointly by the
 * device's socket, the server's map and the events under way. A message goes from MemorySocket
 * through Deliver to the service, and comes back through Send into the pipe's inbox. HTTP
 * transfers take the same queue but share an Outcome instead of a pipe.
 */
#include "support/memory_network.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>

namespace flickwell::support {
namespace {

// The host ticks its service this often.
constexpr double kTickSeconds = 0.1;

}  // namespace

// Events under way hold the pipe too, so it outlives both the socket and its entry in the map.
// Each event therefore checks the flags again when it runs, as they may have changed since it was
// queued.
struct MemoryServer::Pipe {
  server::ConnectionId connection = 0;
  server::ConnectionService* service = nullptr;
  LinkDelays delays;
  Socket::State state = Socket::State::Connecting;  // as the device sees it
  std::string closeReason;
  std::deque<std::string> inbox;  // arrived at the device, not yet taken
  bool serverSide = false;        // the service knows the connection
  bool cut = false;               // nothing crosses any more, either way
  // Set when the socket object is destroyed. Nothing more is put in the inbox, but what the device
  // sent before still goes up.
  bool deviceGone = false;
  // Delivery times of the last message each way: a later message never overtakes an earlier one.
  double lastUp = 0;
  double lastDown = 0;
};

namespace {

// Holds references to the server and to its network's byte counter, so both must outlive it.
// Destroying the socket is how the device closes the connection.
class MemorySocket : public Socket {
 public:
  MemorySocket(MemoryServer& server, std::shared_ptr<MemoryServer::Pipe> pipe, std::uint64_t& bytesSent)
      : server(server), pipe(std::move(pipe)), bytesSent(bytesSent) {}
  ~MemorySocket() override { server.Hang(pipe); }

  State GetState() const override { return pipe->state; }
  std::string CloseReason() const override { return pipe->closeReason; }
  void Send(BytesView message) override {
    // Counted before Deliver looks at the pipe, so bytes sent on a broken or closed socket count
    // as well.
    bytesSent += message.size();
    server.Deliver(pipe, std::string(message));
  }
  std::optional<Bytes> Receive() override {
    // The state is not asked: messages that arrived before a close can still be taken after it.
    if (pipe->inbox.empty()) return std::nullopt;
    Bytes message = std::move(pipe->inbox.front());
    pipe->inbox.pop_front();
    return message;
  }

 private:
  MemoryServer& server;
  std::shared_ptr<MemoryServer::Pipe> pipe;
  std::uint64_t& bytesSent;
};

// The queued events fill in the outcome, which they share with this object, so a device may drop
// its transfer early. The pointer from Response() is good while the outcome lives.
class MemoryTransfer : public HttpTransfer {
 public:
  struct Outcome {
    std::optional<HttpResponse> response;
  };
  explicit MemoryTransfer(std::shared_ptr<Outcome> outcome) : outcome(std::move(outcome)) {}
  float UploadProgress() const override { return outcome->response ? 1.0f : 0.0f; }
  HttpResponse* Response() override { return outcome->response ? &*outcome->response : nullptr; }

 private:
  std::shared_ptr<Outcome> outcome;
};

// Binary, so that the bytes come through unchanged. A file that can't be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

// The services are built from the member, as the parameter has been moved from by then; this needs
// roomSettings declared before services. The member is kept for Restart.
MemoryServer::MemoryServer(std::uint64_t seed, server::RoomServiceSettings settings)
    : random(seed),
      roomSettings(std::move(settings)),
      services(std::make_unique<server::Services>(*this, server::ServicesSettings{.rooms = roomSettings})) {}

MemoryServer::~MemoryServer() = default;

// The top 53 bits of a draw, divided by 2 to the 53rd, give a number from 0 up to but not
// including 1. With the default link a draw of 0.5 gives 0.005 + 0.5 * 0.055 = 0.0325 seconds.
// Every call moves the shared generator on, so one call more or less changes all later delays of
// the run.
double MemoryServer::Delay(const LinkDelays& delays) {
  // From the raw generator, so that every standard library gives the same run.
  const auto unit = [this] { return static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0); };
  double delay = delays.minSeconds + unit() * (delays.maxSeconds - delays.minSeconds);
  // Drawn only for links that stall, so that the runs of other links stay as they were.
  if (delays.spikeShare > 0 && unit() < delays.spikeShare)
    delay += delays.spikeMinSeconds + unit() * (delays.spikeMaxSeconds - delays.spikeMinSeconds);
  return delay;
}

void MemoryServer::Restart(double downSeconds) {
  for (auto& [connection, pipe] : pipes) {
    // The pipe's service pointer dies with the old services below. These two flags make the events
    // still queued for it return before they use that pointer.
    pipe->cut = true;
    pipe->serverSide = false;
    // A socket that the device already saw close keeps its first reason.
    if (pipe->state == Socket::State::Closed) continue;
    pipe->state = Socket::State::Closed;
    pipe->closeReason = "the server went away";
  }
  pipes.clear();
  // Pipes still connecting are not in the map yet: the cut above can't reach them, so their opening
  // finds the new process, which never heard of them.
  services.reset();
  services = std::make_unique<server::Services>(*this, server::ServicesSettings{.rooms = roomSettings});
  // Counted from the virtual now; with 0 seconds Down() is false at once. Connection numbers are
  // not started again, so none is used twice across restarts.
  downUntil = now + downSeconds;
  restarts += 1;
}

// Events due at the same time run in the order they were queued, by their number; the delivery
// order of messages on a link rests on this.
void MemoryServer::At(double delaySeconds, std::function<void()> event) {
  events.push(Event{now + delaySeconds, nextOrder++, std::move(event)});
}

// Ticks and events are run in order of time, a tick before an event of the same moment. From a
// fresh server, Advance(0.25) with an event at 0.15 ticks at 0 and 0.1, runs the event, ticks at
// 0.2 and leaves the clock at 0.25.
void MemoryServer::Advance(double seconds) {
  const double target = now + seconds;
  while (!events.empty() && events.top().time <= target) {
    // Taken off the queue before it runs, because running it may queue more. Those that fall due
    // by the target still run in this call.
    Event event = events.top();
    events.pop();
    for (; nextTick <= event.time; nextTick += kTickSeconds) {
      now = nextTick;
      services->Tick(now);
    }
    now = event.time;
    event.run();
  }
  for (; nextTick <= target; nextTick += kTickSeconds) {
    now = nextTick;
    services->Tick(now);
  }
  now = target;
}

std::shared_ptr<MemoryServer::Pipe> MemoryServer::Connect(const LinkDelays& delays, const std::string& url,
                                                          const std::string& address) {
  // The service is chosen by what follows the host; a url without "://" or without a path goes to
  // "/ws".
  const std::size_t scheme = url.find("://");
  const std::size_t path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
  const std::string where = path == std::string::npos ? "/ws" : url.substr(path);
  // Returns before a number or a delay is drawn, so a wrong path doesn't change the rest of the
  // run.
  if (!services->At(where)) return nullptr;
  auto pipe = std::make_shared<Pipe>();
  pipe->connection = nextConnection++;
  pipe->delays = delays;
  const double delay = Delay(delays);
  // What the device sends while still connecting can't arrive before the opening: it waits at
  // least until this time, and was queued later.
  pipe->lastUp = now + delay;
  At(delay, [this, pipe, where, address] {
    // Cut or hung up before it got through: the service never hears of it, and it never enters the
    // map.
    if (pipe->cut || pipe->deviceGone) return;
    if (Down()) {
      pipe->cut = true;
      pipe->state = Socket::State::Closed;
      pipe->closeReason = "the connection was refused";
      return;
    }
    // The process that takes the connection is the one that runs when it arrives.
    pipe->service = services->At(where);
    // Entered in the map before Open is called, so that anything the service sends from within
    // Open finds its pipe.
    pipes[pipe->connection] = pipe;
    pipe->serverSide = true;
    pipe->state = Socket::State::Open;
    pipe->service->Open(pipe->connection, now, address);
  });
  return pipe;
}

void MemoryServer::Deliver(const std::shared_ptr<Pipe>& pipe, std::string message) {
  if (pipe->cut || pipe->state == Socket::State::Closed) return;
  // Sent at 1.00 with a delay of 0.05, a message is due at 1.05. The next, sent at 1.01 with a
  // delay of 0.01, would be due at 1.02, but waits until 1.05 and runs second.
  const double time = std::max(now + Delay(pipe->delays), pipe->lastUp);
  pipe->lastUp = time;
  At(time - now, [this, pipe, message = std::move(message)] {
    // A cut on the way loses the message, as does a close by the server. A device that has hung up
    // does not: its last words still count.
    if (pipe->cut || !pipe->serverSide) return;
    pipe->service->Receive(pipe->connection, message, now);
  });
}

void MemoryServer::Hang(const std::shared_ptr<Pipe>& pipe) {
  pipe->deviceGone = true;
  pipe->state = Socket::State::Closed;
  // Over a cut link the close can't be told, so the service goes on holding the connection.
  if (pipe->cut) return;
  // What the device sent before goes first; then the server hears of the close.
  const double time = std::max(now + Delay(pipe->delays), pipe->lastUp);
  At(time - now, [this, pipe] {
    if (pipe->cut || !pipe->serverSide) return;
    pipe->serverSide = false;
    pipe->service->Closed(pipe->connection, now);
    // Erased by number, which does no harm if the service closed the connection itself during the
    // call above.
    pipes.erase(pipe->connection);
  });
}

void MemoryServer::Send(server::ConnectionId connection, const server::SharedMessage& message) {
  const auto found = pipes.find(connection);
  if (found == pipes.end()) return;
  const std::shared_ptr<Pipe> pipe = found->second;
  if (pipe->cut || pipe->deviceGone) return;
  const double time = std::max(now + Delay(pipe->delays), pipe->lastDown);
  pipe->lastDown = time;
  // The event holds the pipe itself, not its number, so a message sent just before Close still
  // arrives after the map has forgotten the connection.
  At(time - now, [pipe, message] {
    if (pipe->cut || pipe->deviceGone || pipe->state == Socket::State::Closed) return;
    pipe->inbox.push_back(*message);
  });
}

void MemoryServer::Close(server::ConnectionId connection, const std::string& reason) {
  // Noted even when the connection is already gone.
  closes.push_back(reason);
  const auto found = pipes.find(connection);
  if (found == pipes.end()) return;
  const std::shared_ptr<Pipe> pipe = found->second;
  pipes.erase(found);
  // From here on the service gets nothing more from this device, though the device sees its socket
  // open until the close arrives behind the messages sent earlier.
  pipe->serverSide = false;
  const double time = std::max(now + Delay(pipe->delays), pipe->lastDown);
  pipe->lastDown = time;
  At(time - now, [pipe, reason] {
    if (pipe->state == Socket::State::Closed) return;
    pipe->state = Socket::State::Closed;
    pipe->closeReason = "closed by the server: " + reason;
  });
}

// The address is taken once, so every reconnection of this device comes from the same one.
MemoryNetwork::MemoryNetwork(MemoryServer& server, LinkDelays delays)
    : server(server), delays(delays), address(server.NewAddress()) {}

MemoryNetwork::~MemoryNetwork() = default;

std::unique_ptr<Socket> MemoryNetwork::OpenSocket(const std::string& url) {
  auto pipe = reachable ? server.Connect(delays, url, address) : nullptr;
  if (!pipe) {
    // The caller always gets a socket, here one closed from the start with its reason. Being cut,
    // it queues nothing on the server when destroyed.
    pipe = std::make_shared<MemoryServer::Pipe>();
    pipe->cut = true;
    pipe->state = Socket::State::Closed;
    pipe->closeReason = reachable ? "nothing is served at " + url : "the network is unreachable";
    return std::make_unique<MemorySocket>(server, pipe, bytesSent);
  }
  // Held weakly, so that this list keeps no pipe alive; entries whose pipe is gone are passed over
  // until Cut empties the list.
  pipes.emplace_back(url, pipe);
  return std::make_unique<MemorySocket>(server, pipe, bytesSent);
}

void MemoryNetwork::CutSockets(const std::string& part) {
  for (auto& [url, weak] : pipes) {
    const auto pipe = weak.lock();
    if (!pipe || pipe->state == Socket::State::Closed || url.find(part) == std::string::npos) continue;
    // The server's map keeps the pipe and no service is told, so the service goes on sending into
    // nothing.
    pipe->cut = true;
    pipe->state = Socket::State::Closed;
    pipe->closeReason = "the connection was lost";
  }
}

void MemoryNetwork::StallIncoming(double seconds) {
  // Send and Close never deliver before lastDown: a stall of 2 seconds at 10 holds back whatever
  // is sent next until 12. Messages already under way keep their times.
  for (auto& [url, weak] : pipes)
    if (const auto pipe = weak.lock()) pipe->lastDown = std::max(pipe->lastDown, server.Now() + seconds);
}

// HTTP transfers already started are not touched: they noted at their start that the network was
// up.
void MemoryNetwork::Cut() {
  reachable = false;
  for (const auto& [url, weak] : pipes) {
    const auto pipe = weak.lock();
    if (!pipe || pipe->state == Socket::State::Closed) continue;
    pipe->cut = true;
    pipe->state = Socket::State::Closed;
    pipe->closeReason = "the connection was lost";
  }
  pipes.clear();
}

std::unique_ptr<HttpTransfer> MemoryNetwork::StartHttp(HttpRequest request) {
  auto outcome = std::make_shared<MemoryTransfer::Outcome>();
  // The way there and the way back in one wait; the request is handled and answered at the end of
  // it.
  const double delay = server.Delay(delays) + server.Delay(delays);
  const bool sent = reachable;
  // The events take this pointer and a copy of the address rather than the network, which may be
  // gone when they run. The server owns the queue, so it is still there.
  MemoryServer* host = &server;
  // A transfer always ends: one left without an answer times out.
  server.At(server.transferTimeoutSeconds, [outcome] {
    if (outcome->response) return;
    HttpResponse response;
    response.error = "the transfer timed out";
    outcome->response = std::move(response);
  });
  server.At(delay, [outcome, sent, host, address = address, request = std::move(request)] {
    // A transfer that timed out first never reaches the web API.
    if (outcome->response) return;
    HttpResponse response;
    const std::size_t schemeEnd = request.url.find("://");
    server::WebApi* web = host->Web();
    if (!sent || !web || host->Down() || schemeEnd == std::string::npos) {
      response.error = "could not connect";
      outcome->response = std::move(response);
      return;
    }
    const std::size_t pathStart = request.url.find('/', schemeEnd + 3);
    // The target keeps any query. With no path, the length computed for the host runs past the
    // end, and substr stops at the end of the url.
    server::WebRequest in{.method = request.method,
                          .target = pathStart == std::string::npos ? "/" : request.url.substr(pathStart),
                          .host = request.url.substr(schemeEnd + 3, pathStart - schemeEnd - 3),
                          .secure = request.url.rfind("https", 0) == 0,
                          .body = request.body,
                          .address = address};
    for (const auto& [name, value] : request.headers)
      if (name == "Accept-Encoding") in.acceptEncoding = value;
    const WebFault fault = host->webFault ? host->webFault(in) : WebFault::None;
    // The outcome stays empty, so the timeout queued above ends the transfer.
    if (fault == WebFault::Stall) return;
    if (fault == WebFault::Refuse) {
      response.status = 503;
      response.body = "ERROR: the service is unavailable";
      response.error = "HTTP 503";
      outcome->response = std::move(response);
      return;
    }
    // Told of requests that will be handled, a lost reply included, but not of refused or stalled
    // ones.
    if (host->onWebRequest) host->onWebRequest(in);
    server::WebReply reply = web->Handle(in);
    if (fault == WebFault::LoseReply) return;
    response.status = reply.status;
    response.body = reply.file.empty() ? std::move(reply.body) : ReadFile(reply.file);
    if (reply.status >= 400) response.error = "HTTP " + std::to_string(reply.status);
    // A body of exactly the limit passes. A larger one is dropped and this error replaces an HTTP
    // one, while the status stays.
    if (response.body.size() > request.maxBodyBytes) {
      response.error = ReplyTooLarge(request.maxBodyBytes);
      response.body.clear();
    }
    outcome->response = std::move(response);
  });
  return std::make_unique<MemoryTransfer>(outcome);
}

}  // namespace flickwell::support
