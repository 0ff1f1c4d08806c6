/*
 * Starts the server from the command line: the options overwrite variables that hold the defaults,
 * the values are checked, and a ServerHost runs with them until it is stopped. The exit status is
 * 2 for bad arguments, 1 when the host throws, and 0 after a normal stop or a request for help.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "server/host/server_host.h"

namespace {

// "HOST:PORT", with the host in brackets for IPv6 ("[::1]:8080").
bool SplitListen(const std::string& text, std::string& host, std::uint16_t& port) {
  // The last colon, since an IPv6 host has its own: "[::1]:8080" splits at index 5 into "[::1]"
  // and "8080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string digits = text.substr(colon + 1);
  // std::stoi would accept a sign or leading spaces, so only digits pass. Five of them give at
  // most 99999, which fits an int and leaves the port's range to the next check.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(digits);
  if (number > 65535) return false;
  port = static_cast<std::uint16_t>(number);
  // "[]:8080" gets this far, with nothing left once the brackets are off.
  return !host.empty();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  CLI::App app{"flickwell-server: the rooms (WebSocket at /ws), the web API and the content, on one port"};
  std::string listen = "127.0.0.1:8080";
  // The sample content lies beside the programs' folder, as it does in a build.
  std::error_code ignored;
  const fs::path programFolder = fs::absolute(fs::path(argv[0]), ignored).parent_path();
  // For a program at /srv/build/bin/flickwell-server this is /srv/build/campaigns.
  std::string content = (programFolder.parent_path() / "campaigns").string();
  std::string dataFolder = "flickwell-server-data";
  std::string web;
  std::string certificate;
  std::string key;
  std::string publicUrl;
  app.add_option("--listen", listen, "HOST:PORT to serve on; loopback unless told otherwise")->capture_default_str();
  app.add_option("--content", content, "folder with campaigns.json, media, legal texts and voice bundles")
      ->capture_default_str();
  app.add_option("--data-dir", dataFolder, "folder for reports.sqlite")->capture_default_str();
  app.add_option("--web", web, "folder of the browser build to serve");
  app.add_option("--tls-cert", certificate, "PEM certificate chain: serve https and wss");
  app.add_option("--tls-key", key, "PEM private key of the certificate");
  app.add_option("--public-url", publicUrl, "address that links in the campaigns are made absolute against");
  flickwell::server::ServerLimits limits;
  // The option counts in MiB while the limit is in bytes. The variable needs its value before
  // add_option, as capture_default_str records the default shown in the help at that moment.
  std::uint64_t reportStoreMegabytes = limits.reportStoreBytes / (1024 * 1024);
  app.add_option("--max-connections", limits.connections,
                 "connections at once; 0: half of what the descriptors allow, at most 16384")
      ->capture_default_str();
  app.add_option("--max-connections-per-address", limits.connectionsPerAddress, "connections from one address")
      ->capture_default_str();
  app.add_option("--max-rooms-per-address", limits.roomsPerAddress, "rooms open at once from one address")
      ->capture_default_str();
  app.add_option("--report-burst", limits.reportBurst, "report posts from one address at once")->capture_default_str();
  app.add_option("--report-seconds", limits.reportSeconds, "then one report post from an address every so many s")
      ->capture_default_str();
  app.add_option("--max-report-store-mb", reportStoreMegabytes, "what the stored reports may take on disk, in MiB")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports a request for help as an exception too, with exit code 0; app.exit prints the
    // text and returns that code.
    if (error.get_exit_code() == 0) return app.exit(error);
    std::fprintf(stderr, "flickwell-server: %s\n", error.what());
    return 2;
  }
  if (limits.reportSeconds <= 0 || limits.reportBurst < 1) {
    std::fprintf(stderr, "flickwell-server: --report-burst wants 1 or more, --report-seconds more than 0\n");
    return 2;
  }
  // Back to bytes, whether or not the option was given: 512 becomes 536870912.
  limits.reportStoreBytes = reportStoreMegabytes * 1024 * 1024;

  flickwell::server::HostSettings settings{.contentFolder = content,
                                           .dataFolder = dataFolder,
                                           .webFolder = web,
                                           .publicUrl = publicUrl,
                                           .tlsCertificate = certificate,
                                           .tlsKey = key,
                                           .stopOnSignals = true,
                                           .limits = limits};
  // Writes the address and port straight into the settings, so it has to run before they are moved
  // into the host.
  if (!SplitListen(listen, settings.listenAddress, settings.port)) {
    std::fprintf(stderr, "flickwell-server: --listen wants HOST:PORT, not \"%s\"\n", listen.c_str());
    return 2;
  }
  try {
    // The constructor already binds the port and loads the certificate, so an address in use or an
    // unreadable key ends in the catch below, before Run.
    flickwell::server::ServerHost host(std::move(settings));
    // Blocks until the loop is stopped; with stopOnSignals set, SIGINT or SIGTERM does that.
    host.Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "flickwell-server: %s\n", error.what());
    return 1;
  }
  return 0;
}
