// The clients live in a child process, forked before any thread starts, so that this process holds
// only the relay under test: its resident memory grows with the relay's connections alone, and the
// relay's thread is the only one whose CPU time is counted.
#include "relay_bench.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bare_relay.h"
#include "bench_clients.h"
#include "process_meter.h"
#include "server/host/server_host.h"

namespace flickwell::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kSetupTimeoutSeconds = 120;
constexpr double kDrainSeconds = 5;
// Descriptors beyond the connections: the listener, the database, the pipes, the epoll set.
constexpr rlim_t kSpareDescriptors = 256;
// Lets the relay finish what the last connections started before its memory is read.
constexpr auto kSettle = std::chrono::milliseconds(300);

// What the clients saw, sent from the child as one line.
struct Seen {
  std::uint64_t sent = 0;
  std::uint64_t delivered = 0;
  std::uint64_t lost = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
  std::string problem;
};

std::string Describe(const Seen& seen) {
  std::ostringstream line;
  line << seen.sent << ' ' << seen.delivered << ' ' << seen.lost << ' ' << seen.p50Ms << ' ' << seen.p99Ms << ' '
       << seen.maxMs << ' ' << seen.problem;
  return line.str();
}

Seen ReadSeen(const std::string& line) {
  Seen seen;
  std::istringstream in(line);
  in >> seen.sent >> seen.delivered >> seen.lost >> seen.p50Ms >> seen.p99Ms >> seen.maxMs;
  std::getline(in >> std::ws, seen.problem);
  return seen;
}

double Quantile(std::vector<float>& values, double q) {
  if (values.empty()) return 0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// Lines over a pair of pipes between this process and the client process.
class Channel {
 public:
  Channel(int in, int out) : in(fdopen(in, "r")), out(fdopen(out, "w")) {}
  ~Channel() {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }
  void Say(const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
  // Empty when the other side has gone.
  std::string Hear() {
    std::string line;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) line += static_cast<char>(c);
    return line;
  }

 private:
  std::FILE* in;
  std::FILE* out;
};

// The client process: "connect rooms|bare PORT", "traffic SECONDS", "close", "quit".
[[noreturn]] void ServeClients(Channel& parent, const RelayOptions& options) {
  std::unique_ptr<ClientFleet> fleet;
  for (std::string line = parent.Hear(); !line.empty(); line = parent.Hear()) {
    std::istringstream command(line);
    std::string verb;
    command >> verb;
    if (verb == "connect") {
      std::string wire;
      int port = 0;
      command >> wire >> port;
      fleet.reset();
      fleet = std::make_unique<ClientFleet>(FleetSettings{.wire = wire == "bare" ? Wire::Bare : Wire::Rooms,
                                                          .port = static_cast<std::uint16_t>(port),
                                                          .rooms = options.rooms,
                                                          .threads = options.clientThreads});
      const std::string problem = fleet->Connect(kSetupTimeoutSeconds);
      parent.Say(problem.empty() ? "ok" : "fail " + problem);
    } else if (verb == "traffic") {
      double seconds = 0;
      command >> seconds;
      TrafficResult result = fleet->Traffic(seconds, kDrainSeconds);
      Seen seen{.sent = result.sent, .delivered = result.delivered, .lost = result.lostConnections,
                .problem = result.firstProblem};
      seen.p50Ms = Quantile(result.latenciesMs, 0.50);
      seen.p99Ms = Quantile(result.latenciesMs, 0.99);
      seen.maxMs = Quantile(result.latenciesMs, 1.0);
      parent.Say(Describe(seen));
    } else if (verb == "close") {
      fleet.reset();
      parent.Say("ok");
    } else {
      break;
    }
  }
  fleet.reset();
  std::_Exit(0);
}

struct Measured {
  Seen seen;
  double cpuMicroseconds = 0;
  std::int64_t rssBeforeKb = 0;
  std::int64_t rssConnectedKb = 0;
  std::int64_t rssAfterTrafficKb = 0;
  int connections = 0;

  double CpuPerMessage() const {
    return seen.delivered ? cpuMicroseconds / static_cast<double>(seen.delivered) : 0;
  }
  // The worse of the two readings: buffers may grow only once traffic flows.
  double KilobytesPerConnection() const {
    return static_cast<double>(std::max(rssConnectedKb, rssAfterTrafficKb) - rssBeforeKb) / connections;
  }
};

void RaiseDescriptorLimit(int rooms) {
  // Each process holds one descriptor per connection: the clients theirs, the relay its end.
  const rlim_t needed = static_cast<rlim_t>(rooms) * 2 + kSpareDescriptors;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur >= needed) return;
  if (limit.rlim_max < needed)
    throw std::runtime_error(std::to_string(rooms) + " rooms need " + std::to_string(needed) +
                             " open files, and this system allows " + std::to_string(limit.rlim_max));
  limit.rlim_cur = needed;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("cannot raise the open file limit");
}

// Connects the clients to `port`, lets the traffic run and reads what the relay's thread spent.
Measured Measure(Channel& clients, const std::string& wire, std::uint16_t port, const ThreadClock& relayClock,
                 const RelayOptions& options) {
  Measured measured{.connections = options.rooms * 2};
  std::this_thread::sleep_for(kSettle);
  measured.rssBeforeKb = ResidentKilobytes();
  clients.Say("connect " + wire + " " + std::to_string(port));
  const std::string connected = clients.Hear();
  if (connected != "ok")
    throw std::runtime_error("the clients could not reach the " + wire + " relay: " +
                             (connected.empty() ? "the client process ended" : connected.substr(5)));
  std::this_thread::sleep_for(kSettle);
  measured.rssConnectedKb = ResidentKilobytes();

  const double cpuBefore = relayClock.Microseconds();
  clients.Say("traffic " + std::to_string(options.seconds));
  const std::string result = clients.Hear();
  measured.cpuMicroseconds = relayClock.Microseconds() - cpuBefore;
  if (result.empty()) throw std::runtime_error("the client process ended during the traffic");
  measured.seen = ReadSeen(result);
  measured.rssAfterTrafficKb = ResidentKilobytes();
  clients.Say("close");
  clients.Hear();
  return measured;
}

void PrintSummary(const char* name, const Measured& m) {
  std::printf("%s\n", name);
  std::printf("  sent %llu, delivered %llu, connections lost %llu\n", static_cast<unsigned long long>(m.seen.sent),
              static_cast<unsigned long long>(m.seen.delivered), static_cast<unsigned long long>(m.seen.lost));
  std::printf("  relay thread CPU %.1f ms, %.3f us per delivered message\n", m.cpuMicroseconds / 1000,
              m.CpuPerMessage());
  std::printf("  resident memory %lld KB idle, %lld KB connected, %lld KB after traffic: %.2f KB per connection\n",
              static_cast<long long>(m.rssBeforeKb), static_cast<long long>(m.rssConnectedKb),
              static_cast<long long>(m.rssAfterTrafficKb), m.KilobytesPerConnection());
  std::printf("  latency p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", m.seen.p50Ms, m.seen.p99Ms, m.seen.maxMs);
  if (!m.seen.problem.empty()) std::printf("  first problem: %s\n", m.seen.problem.c_str());
}

class ServerLog {
 public:
  void Add(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  }
  std::size_t Count() {
    const std::lock_guard<std::mutex> lock(mutex);
    return lines.size();
  }
  std::vector<std::string> Since(std::size_t first) {
    const std::lock_guard<std::mutex> lock(mutex);
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())), lines.end()};
  }

 private:
  std::mutex mutex;
  std::vector<std::string> lines;
};

Measured MeasureServer(Channel& clients, const RelayOptions& options) {
  const fs::path root = fs::temp_directory_path() / ("flickwell-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "content");
  ServerLog log;
  Measured measured;
  {
    server::ServerHost host(server::HostSettings{.port = 0,
                                                 .contentFolder = root / "content",
                                                 .dataFolder = root / "data",
                                                 .log = [&log](const std::string& line) { log.Add(line); }});
    std::thread serving([&host] { host.Run(); });
    try {
      const ThreadClock clock(serving.native_handle());
      const std::size_t logged = log.Count();
      measured = Measure(clients, "rooms", host.Port(), clock, options);
      // Closing connections is the only thing the server should have had to say.
      int shown = 0;
      for (const auto& line : log.Since(logged))
        if (line.find(": the connection was lost") == std::string::npos && shown++ < 5)
          std::printf("server: %s\n", line.c_str());
    } catch (...) {
      host.Stop();
      serving.join();
      fs::remove_all(root);
      throw;
    }
    host.Stop();
    serving.join();
  }
  fs::remove_all(root);
  return measured;
}

Measured MeasureFloor(Channel& clients, const RelayOptions& options) {
  BareRelay relay;
  std::thread serving([&relay] { relay.Run(); });
  Measured measured;
  try {
    measured = Measure(clients, "bare", relay.Port(), ThreadClock(serving.native_handle()), options);
  } catch (...) {
    relay.Stop();
    serving.join();
    throw;
  }
  relay.Stop();
  serving.join();
  return measured;
}

}  // namespace

int RunRelayBench(const RelayOptions& options) {
  RaiseDescriptorLimit(options.rooms);
  int commands[2];
  int replies[2];
  if (pipe(commands) != 0 || pipe(replies) != 0) throw std::runtime_error("cannot make a pipe");
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start the client process");
  if (child == 0) {
    close(commands[1]);
    close(replies[0]);
    Channel parent(commands[0], replies[1]);
    ServeClients(parent, options);
  }
  close(commands[0]);
  close(replies[1]);

  Measured server;
  Measured floor;
  {
    Channel clients(replies[0], commands[1]);
    try {
      server = MeasureServer(clients, options);
      floor = MeasureFloor(clients, options);
    } catch (...) {
      clients.Say("quit");
      waitpid(child, nullptr, 0);
      throw;
    }
    clients.Say("quit");
  }
  waitpid(child, nullptr, 0);

  std::printf("%d rooms, %d connections, %.1f s of traffic each\n", options.rooms, options.rooms * 2,
              options.seconds);
  PrintSummary("room server", server);
  PrintSummary("bare TCP relay", floor);
  const double ratio = floor.CpuPerMessage() > 0 ? server.CpuPerMessage() / floor.CpuPerMessage() : 0;
  std::printf("room server CPU per message: %.2f times the bare relay's\n", ratio);
  const bool allDelivered = server.seen.sent > 0 && server.seen.delivered == server.seen.sent && floor.seen.sent > 0 &&
                            floor.seen.delivered == floor.seen.sent && server.seen.lost == 0 && floor.seen.lost == 0;
  if (!allDelivered) std::printf("UNDELIVERED: not every message arrived\n");
  std::printf(
      "{\"sent\":%llu,\"delivered\":%llu,\"cpu_us_per_message\":%.3f,\"floor_cpu_us_per_message\":%.3f,"
      "\"rss_kb_per_connection\":%.2f,\"p99_ms\":%.3f}\n",
      static_cast<unsigned long long>(server.seen.sent), static_cast<unsigned long long>(server.seen.delivered),
      server.CpuPerMessage(), floor.CpuPerMessage(), server.KilobytesPerConnection(), server.seen.p99Ms);
  return allDelivered ? 0 : 1;
}

}  // namespace flickwell::bench
