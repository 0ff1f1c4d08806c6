#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "platform/network.h"
#include "server/services.h"
#include "server/web_api.h"
#include "server/web_exchange.h"

// The real server logic and any number of devices in one thread, on a virtual clock, over links
// that delay every message by a seeded random time and that a test can cut. The same seed gives
// the same run.
namespace flickwell::support {

struct LinkDelays {
  double minSeconds = 0.005;
  double maxSeconds = 0.060;
  // Now and then a link stalls: this share of its messages waits this much longer, and every later
  // message of that link in the same direction waits behind it.
  double spikeShare = 0;
  double spikeMinSeconds = 1;
  double spikeMaxSeconds = 3;
};

// What the web API does with one request, beside answering it.
enum class WebFault {
  None,
  Refuse,     // answers 503 with "ERROR", as a server in trouble does
  Stall,      // never answers; the device's transfer times out
  LoseReply,  // handles it, but the answer never reaches the device, which times out
};

class MemoryServer : public server::ServiceOutput {
 public:
  explicit MemoryServer(std::uint64_t seed, server::RoomServiceSettings settings = {});
  ~MemoryServer() override;

  double Now() const { return now; }
  // Moves the clock on, delivering every message that falls due on the way and ticking the service
  // as the host does.
  void Advance(double seconds);
  // HTTP requests of the devices go to this web API (for example the campaigns and the reports).
  void AttachWebApi(server::WebApi* api) { web = api; }
  // Told of every HTTP request as the web API gets it, before it answers.
  std::function<void(const server::WebRequest&)> onWebRequest;
  // Asked of every HTTP request as it arrives; none given: every request is answered.
  std::function<WebFault(const server::WebRequest&)> webFault;
  // A device's HTTP transfer with no answer ends after this long, as a real one does.
  double transferTimeoutSeconds = 120;

  // The server's process dies and starts again: every connection drops at once (each device sees its
  // socket close), what the services held is gone, and for `downSeconds` nothing can connect and no
  // HTTP request is answered. What the web API stored on disk stays.
  void Restart(double downSeconds);
  bool Down() const { return now < downUntil; }
  int Restarts() const { return restarts; }

  server::RoomService& Rooms() { return services->Rooms(); }
  server::ChatService& Chat() { return services->Chat(); }
  server::VoiceService& Voice() { return services->Voice(); }
  const std::vector<std::string>& Closes() const { return closes; }  // the reasons, in order

  // What the devices' networks use.
  struct Pipe;
  // Null for a path that no service serves.
  std::shared_ptr<Pipe> Connect(const LinkDelays& delays, const std::string& url, const std::string& address);
  // An address of its own for each device's network, as every phone has.
  std::string NewAddress() { return "10.1.0." + std::to_string(++addresses); }
  void Deliver(const std::shared_ptr<Pipe>& pipe, std::string message);  // from a device
  void Hang(const std::shared_ptr<Pipe>& pipe);                          // the device closed it
  void At(double delaySeconds, std::function<void()> event);
  double Delay(const LinkDelays& delays);
  server::WebApi* Web() const { return web; }

 private:
  void Send(server::ConnectionId connection, const server::SharedMessage& message) override;
  void Close(server::ConnectionId connection, const std::string& reason) override;

  struct Event {
    double time;
    std::uint64_t order;
    std::function<void()> run;
    bool operator>(const Event& other) const { return time != other.time ? time > other.time : order > other.order; }
  };

  double now = 0;
  double nextTick = 0;
  std::mt19937_64 random;
  std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events;
  std::uint64_t nextOrder = 0;
  server::RoomServiceSettings roomSettings;
  std::unique_ptr<server::Services> services;
  double downUntil = -1;
  int restarts = 0;
  server::WebApi* web = nullptr;
  std::map<server::ConnectionId, std::shared_ptr<Pipe>> pipes;
  server::ConnectionId nextConnection = 1;
  std::vector<std::string> closes;
  int addresses = 0;
};

// One device's network. Sockets and transfers move only as the server's clock advances.
class MemoryNetwork : public Network {
 public:
  explicit MemoryNetwork(MemoryServer& server, LinkDelays delays = {});
  ~MemoryNetwork() override;

  void Poll() override {}
  bool IsReachable() const override { return reachable; }
  std::unique_ptr<Socket> OpenSocket(const std::string& url) override;
  std::unique_ptr<HttpTransfer> StartHttp(HttpRequest request) override;

  // The device loses the network: its open sockets break at once without a word to the server,
  // which finds out only when the peer falls silent; new ones fail until it comes back.
  void Cut();
  void Restore() { reachable = true; }
  // Breaks only the open sockets whose address holds `part` (say "/ws/chat"), as a lost connection
  // does; the network stays up, so they can connect again.
  void CutSockets(const std::string& part);
  // The device's links stall as in a delay spike: whatever the server sends its open sockets from now on
  // arrives `seconds` from now at the soonest, in order.
  void StallIncoming(double seconds);
  // What the device has sent over its sockets, in bytes of messages.
  std::uint64_t BytesSent() const { return bytesSent; }

 private:
  MemoryServer& server;
  LinkDelays delays;
  bool reachable = true;
  std::uint64_t bytesSent = 0;
  std::string address;
  std::vector<std::pair<std::string, std::weak_ptr<MemoryServer::Pipe>>> pipes;  // with their addresses
};

}  // namespace flickwell::support
