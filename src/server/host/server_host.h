#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace flickwell::server {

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
