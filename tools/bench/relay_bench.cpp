// The clients live in a child process, forked before any thread starts, so that this process holds
// only the relays under test: its resident memory grows with their connections alone, and each
// relay's own thread is all the CPU time that is counted for it.
#include "relay_bench.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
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
#include "bench_limits.h"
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
// The relays take turns with the traffic in slices about this long.
constexpr double kSliceSeconds = 1;
// The server logs nothing while all is well; a few lines tell what went wrong.
constexpr int kShownLogLines = 5;
constexpr std::size_t kKeptLogLines = 256;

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

// The client process: "connect rooms|bare PORT", "traffic rooms|bare SECONDS", "drop rooms|bare"
// (closes that fleet's connections), "quit". Each wire has
// its own fleet; a fleet's counts and latencies add up over all its traffic.
[[noreturn]] void ServeClients(Channel& parent, const RelayOptions& options) {
  std::map<std::string, std::unique_ptr<ClientFleet>> fleets;
  for (std::string line = parent.Hear(); !line.empty(); line = parent.Hear()) {
    std::istringstream command(line);
    std::string verb;
    std::string wire;
    command >> verb >> wire;
    if (verb == "connect") {
      int port = 0;
      command >> port;
      auto& fleet = fleets[wire];
      fleet = std::make_unique<ClientFleet>(FleetSettings{.wire = wire == "bare" ? Wire::Bare : Wire::Rooms,
                                                          .port = static_cast<std::uint16_t>(port),
                                                          .rooms = options.rooms,
                                                          .threads = options.clientThreads});
      const std::string problem = fleet->Connect(kSetupTimeoutSeconds);
      parent.Say(problem.empty() ? "ok" : "fail " + problem);
    } else if (verb == "traffic" && fleets.count(wire)) {
      double seconds = 0;
      command >> seconds;
      TrafficResult result = fleets[wire]->Traffic(seconds, kDrainSeconds);
      Seen seen{.sent = result.sent,
                .delivered = result.delivered,
                .lost = result.lostConnections,
                .problem = result.firstProblem};
      seen.p50Ms = Quantile(result.latenciesMs, 0.50);
      seen.p99Ms = Quantile(result.latenciesMs, 0.99);
      seen.maxMs = Quantile(result.latenciesMs, 1.0);
      parent.Say(Describe(seen));
    } else if (verb == "drop") {
      fleets.erase(wire);
      parent.Say("ok");
    } else {
      break;
    }
  }
  fleets.clear();
  std::_Exit(0);
}

struct Measured {
  Seen seen;
  double cpuMicroseconds = 0;
  double kernelMicroseconds = 0;
  std::int64_t rssBeforeKb = 0;
  std::int64_t rssConnectedKb = 0;
  std::int64_t rssAfterTrafficKb = 0;
  int connections = 0;

  double CpuPerMessage() const { return seen.delivered ? cpuMicroseconds / static_cast<double>(seen.delivered) : 0; }
  // The worse of the two readings: buffers may grow only once traffic flows.
  double KilobytesPerConnection() const {
    return static_cast<double>(std::max(rssConnectedKb, rssAfterTrafficKb) - rssBeforeKb) / connections;
  }
};

void RaiseDescriptorLimit(int rooms) {
  // Each process holds one descriptor per connection to each relay: the clients theirs, the relays their ends.
  const rlim_t needed = static_cast<rlim_t>(rooms) * 4 + kSpareDescriptors;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur >= needed) return;
  if (limit.rlim_max < needed)
    throw std::runtime_error(std::to_string(rooms) + " rooms need " + std::to_string(needed) +
                             " open files, and this system allows " + std::to_string(limit.rlim_max));
  limit.rlim_cur = needed;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("cannot raise the open file limit");
}

// A relay under test, served by a thread of its own whose CPU time is read around its traffic.
struct Served {
  std::string wire;
  std::uint16_t port = 0;
  std::unique_ptr<ThreadClock> clock;
  Measured measured;
};

void Connect(Channel& clients, Served& relay) {
  clients.Say("connect " + relay.wire + " " + std::to_string(relay.port));
  const std::string connected = clients.Hear();
  if (connected != "ok")
    throw std::runtime_error("the clients could not reach the " + relay.wire +
                             " relay: " + (connected.empty() ? "the client process ended" : connected.substr(5)));
}

void Carry(Channel& clients, Served& relay, double seconds) {
  const double cpuBefore = relay.clock->Microseconds();
  const double kernelBefore = relay.clock->KernelMicroseconds();
  clients.Say("traffic " + relay.wire + " " + std::to_string(seconds));
  const std::string result = clients.Hear();
  relay.measured.cpuMicroseconds += relay.clock->Microseconds() - cpuBefore;
  relay.measured.kernelMicroseconds += relay.clock->KernelMicroseconds() - kernelBefore;
  if (result.empty()) throw std::runtime_error("the client process ended during the traffic");
  relay.measured.seen = ReadSeen(result);
}

// Both relays hold their connections at once and take turns with the traffic, a slice each, so that
// whatever else the machine is doing weighs on both alike. Memory is read around the room server's
// connections alone, before the bare relay has any.
void MeasureBoth(Channel& clients, Served& server, Served& floor, const RelayOptions& options) {
  for (Served* relay : {&server, &floor}) relay->measured.connections = options.rooms * 2;
  std::this_thread::sleep_for(kSettle);
  malloc_trim(0);
  server.measured.rssBeforeKb = ResidentKilobytes();
  Connect(clients, server);
  std::this_thread::sleep_for(kSettle);
  server.measured.rssConnectedKb = ResidentKilobytes();

  floor.measured.rssBeforeKb = server.measured.rssConnectedKb;
  Connect(clients, floor);
  std::this_thread::sleep_for(kSettle);
  floor.measured.rssConnectedKb = ResidentKilobytes();

  const int slices = std::max(1, static_cast<int>(std::lround(options.seconds / kSliceSeconds)));
  for (int slice = 0; slice < slices; ++slice)
    for (Served* relay : {&server, &floor}) Carry(clients, *relay, options.seconds / slices);
  // Whatever the bare relay grew by is no part of the room server's figure.
  const std::int64_t after = ResidentKilobytes();
  server.measured.rssAfterTrafficKb = after - (floor.measured.rssConnectedKb - floor.measured.rssBeforeKb);
  floor.measured.rssAfterTrafficKb = floor.measured.rssConnectedKb;
}

void PrintSummary(const char* name, const Measured& m) {
  std::printf("%s\n", name);
  std::printf("  sent %llu, delivered %llu, connections lost %llu\n", static_cast<unsigned long long>(m.seen.sent),
              static_cast<unsigned long long>(m.seen.delivered), static_cast<unsigned long long>(m.seen.lost));
  std::printf("  relay thread CPU %.1f ms (%.0f%% in the kernel), %.3f us per delivered message\n",
              m.cpuMicroseconds / 1000, m.cpuMicroseconds > 0 ? 100 * m.kernelMicroseconds / m.cpuMicroseconds : 0,
              m.CpuPerMessage());
  std::printf("  resident memory %lld KB idle, %lld KB connected, %lld KB after traffic: %.2f KB per connection\n",
              static_cast<long long>(m.rssBeforeKb), static_cast<long long>(m.rssConnectedKb),
              static_cast<long long>(m.rssAfterTrafficKb), m.KilobytesPerConnection());
  std::printf("  latency p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", m.seen.p50Ms, m.seen.p99Ms, m.seen.maxMs);
  if (!m.seen.problem.empty()) std::printf("  first problem: %s\n", m.seen.problem.c_str());
}

// Keeps the first lines only: the churn logs every closed connection, and a log that grew with
// them would be counted as the server's memory.
class ServerLog {
 public:
  void Add(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (lines.size() < kKeptLogLines) lines.push_back(line);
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

// Runs a relay on a thread of its own for as long as `body` runs.
template <class Relay>
void Serve(Relay& relay, Served& served, const std::function<void()>& body) {
  std::promise<pid_t> task;
  std::thread serving([&relay, &task] {
    task.set_value(gettid());
    relay.Run();
  });
  served.port = relay.Port();
  served.clock = std::make_unique<ThreadClock>(serving.native_handle(), task.get_future().get());
  try {
    body();
  } catch (...) {
    relay.Stop();
    serving.join();
    throw;
  }
  relay.Stop();
  serving.join();
}

void MeasureRelays(Channel& clients, Served& server, Served& floor, const RelayOptions& options) {
  const fs::path root = fs::temp_directory_path() / ("flickwell-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "content");
  ServerLog log;
  try {
    server::ServerHost host(server::HostSettings{.port = 0,
                                                 .contentFolder = root / "content",
                                                 .dataFolder = root / "data",
                                                 .log = [&log](const std::string& line) { log.Add(line); },
                                                 .limits = BenchLimits()});
    BareRelay relay;
    Serve(host, server, [&] {
      Serve(relay, floor, [&] {
        const std::size_t logged = log.Count();
        MeasureBoth(clients, server, floor, options);
        int shown = 0;
        for (const auto& line : log.Since(logged))
          if (shown++ < kShownLogLines) std::printf("server: %s\n", line.c_str());
      });
    });
  } catch (...) {
    fs::remove_all(root);
    throw;
  }
  fs::remove_all(root);
}

// Forks the client process, runs `body` with the channel to it, and ends it.
void WithClientProcess(const RelayOptions& options, const std::function<void(Channel&)>& body) {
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
  {
    Channel clients(replies[0], commands[1]);
    try {
      body(clients);
    } catch (...) {
      clients.Say("quit");
      waitpid(child, nullptr, 0);
      throw;
    }
    clients.Say("quit");
  }
  waitpid(child, nullptr, 0);
}

}  // namespace

int RunRelayBench(const RelayOptions& options) {
  Served serving{.wire = "rooms"};
  Served bare{.wire = "bare"};
  WithClientProcess(options, [&](Channel& clients) { MeasureRelays(clients, serving, bare, options); });

  const Measured& server = serving.measured;
  const Measured& floor = bare.measured;
  std::printf("%d rooms, %d connections on each relay, %.1f s of traffic each, in turns\n", options.rooms,
              options.rooms * 2, options.seconds);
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

int RunChurnBench(const ChurnOptions& options) {
  const RelayOptions batch{.rooms = options.batch, .clientThreads = options.clientThreads};
  const fs::path root = fs::temp_directory_path() / ("flickwell-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "content");
  std::vector<std::int64_t> resident;
  ServerLog log;
  try {
    server::ServerHost host(server::HostSettings{.port = 0,
                                                 .contentFolder = root / "content",
                                                 .dataFolder = root / "data",
                                                 .log = [&log](const std::string& line) { log.Add(line); },
                                                 .limits = BenchLimits()});
    Served served{.wire = "rooms"};
    WithClientProcess(batch, [&](Channel& clients) {
      Serve(host, served, [&] {
        for (int opened = 0; opened < options.rooms; opened += options.batch) {
          Connect(clients, served);
          clients.Say("drop rooms");
          if (clients.Hear() != "ok") throw std::runtime_error("the client process ended");
          // The server closes its ends as it reads the clients' closes.
          std::this_thread::sleep_for(kSettle);
          resident.push_back(ResidentKilobytes());
          std::printf("%6d rooms opened and closed: %lld KB resident\n", opened + options.batch,
                      static_cast<long long>(resident.back()));
          std::fflush(stdout);
        }
      });
    });
  } catch (...) {
    fs::remove_all(root);
    throw;
  }
  fs::remove_all(root);
  // The first batch warms the allocator and the server's tables; what follows it is growth.
  const std::int64_t growth = resident.back() - resident.front();
  std::printf("{\"rooms\":%d,\"rss_kb_after_first_batch\":%lld,\"rss_kb_at_end\":%lld,\"growth_kb\":%lld}\n",
              static_cast<int>(resident.size()) * options.batch, static_cast<long long>(resident.front()),
              static_cast<long long>(resident.back()), static_cast<long long>(growth));
  return 0;
}

}  // namespace flickwell::bench
