#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "relay_bench.h"

int main(int argc, char** argv) {
  CLI::App app{"flickwell-bench: measures the server against the least it could cost"};
  app.require_subcommand(1);
  flickwell::bench::RelayOptions relay;
  auto* relayCommand = app.add_subcommand("relay",
                                          "two-player rooms, one member sending 160 bytes 30 times a second: the room "
                                          "server and a bare TCP relay in turns");
  relayCommand->add_option("--rooms", relay.rooms, "rooms, two connections each")
      ->required()
      ->check(CLI::Range(1, 4000));
  relayCommand->add_option("--seconds", relay.seconds, "how long each relay carries the traffic")
      ->required()
      ->check(CLI::Range(0.5, 600.0));
  relayCommand->add_option("--client-threads", relay.clientThreads, "threads that drive the clients")
      ->capture_default_str()
      ->check(CLI::Range(1, 32));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    std::fprintf(stderr, "flickwell-bench: %s\n", error.what());
    return 2;
  }
  try {
    return flickwell::bench::RunRelayBench(relay);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "flickwell-bench: %s\n", error.what());
    return 1;
  }
}
