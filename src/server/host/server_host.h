#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace flickwell::server {

// What the server lets one address and all its peers together hold, so that nobody can take what the
// others need. docs/hosting.md says why each is what it is.
struct ServerLimits {
  // Connections at once, of every kind, and never more than the process's descriptors allow. 0: half
  // of those (a connection may hold two: its socket and a file it sends), at most 16384.
  std::size_t connections = 0;
  // From one address: a school's router shows a whole class as one.
  std::size_t connectionsPerAddress = 512;
  std::size_t roomsPerAddress = 64;
  // Report posts from one address: this many at once, then one every so many seconds.
  double reportBurst = 30;
  double reportSeconds = 10;
  // Bodies being received at once (reports are the only large ones), and from one address.
  std::size_t uploadBytes = 64 * 1024 * 1024;
  std::size_t uploadBytesPerAddress = 8 * 1024 * 1024;
  // What the stored reports may take on disk together; past it a report is refused and the master
  // device keeps it to send again.
  std::uint64_t reportStoreBytes = 2ull * 1024 * 1024 * 1024;
};

struct HostSettings {
  std::string listenAddress = "127.0.0.1";
  std::uint16_t port = 8080;  // 0: any free port, see ServerHost::Port
  std::filesystem::path contentFolder;
  std::filesystem::path dataFolder;
  std::filesystem::path webFolder;
  std::string publicUrl;
  // Both or neither: then every connection speaks TLS.
  std::filesystem::path tlsCertificate;
  std::filesystem::path tlsKey;
  std::function<void(const std::string&)> log;  // stderr when empty
  bool stopOnSignals = false;                   // the program stops on SIGINT and SIGTERM; a test does not
  ServerLimits limits;
};

// The whole server on one port: HTTP for the web API and the files, WebSocket at /ws for the rooms.
// One thread runs it all.
class ServerHost {
 public:
  // Binds the port and opens the report database; throws std::runtime_error with a line to show.
  explicit ServerHost(HostSettings settings);
  ~ServerHost();

  std::uint16_t Port() const;
  // Serves until Stop.
  void Run();
  // May be called from any thread.
  void Stop();

  class Impl;  // all of it in the .cpp, with the sockets

 private:
  std::unique_ptr<Impl> impl;
};

}  // namespace flickwell::server
