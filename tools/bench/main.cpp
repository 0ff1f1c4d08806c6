// flickwell-bench: measures the game and its server. `relay` sets the room server against a bare
// relay in one run; `churn` watches the server's memory while rooms open and close; `frame` plays a match between two
// simulated devices and reports one device's frame time, draw calls and bytes sent; `memory` has two headless
// devices play match after match and gives the memory after each, the process's and one device's alone.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "frame_bench.h"
#include "memory_bench.h"
#include "relay_bench.h"
#include "voice_bench.h"

using namespace flickwell;

// Parses one subcommand with its options, runs that bench and returns the exit status: 2 for
// arguments or a campaigns file that can't be used, 1 for a failed frame run or an exception,
// otherwise what the chosen bench returns.
int main(int argc, char** argv) {
  CLI::App cli{"flickwell-bench: measures the server against the least it could cost, and the game's frames"};
  // Exactly one subcommand must be named, so when none of the four checks further down matches,
  // what remains is `frame`.
  cli.require_subcommand(1);
  bench::RelayOptions relay;
  CLI::App* relayCommand = cli.add_subcommand("relay",
                                              "two-player rooms, one member sending 160 bytes 30 times a second: the "
                                              "room server and a bare TCP relay in turns");
  // At 4000 rooms the client process and the relays' process each need 4000 * 4 + 256 = 16256 open
  // files; the bench raises its limit to that before it forks, or throws.
  relayCommand->add_option("--rooms", relay.rooms, "rooms, two connections each")
      ->required()
      ->check(CLI::Range(1, 4000));
  // The relay bench cuts this time into slices of about a second, and the lowest value still gives
  // one: 0.5 rounds to 1 slice.
  relayCommand->add_option("--seconds", relay.seconds, "how long each relay carries the traffic")
      ->required()
      ->check(CLI::Range(0.5, 600.0));
  relayCommand->add_option("--client-threads", relay.clientThreads, "threads that drive the clients")
      ->capture_default_str()
      ->check(CLI::Range(1, 32));
  bench::ChurnOptions churn;
  CLI::App* churnCommand = cli.add_subcommand(
      "churn", "two-player rooms opened and closed on the room server, with its memory after each batch");
  churnCommand->add_option("--rooms", churn.rooms, "rooms in all")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  // Whole batches are opened, so the total rounds up: 10 rooms in batches of 4 run as three
  // batches, 12 rooms.
  churnCommand->add_option("--batch", churn.batch, "rooms open at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 4000));
  bench::FrameBenchOptions frame;
  // The option writes to this local, which starts from the default so that the help shows it, and
  // is copied into `frame` after parsing.
  unsigned long long seed = frame.seed;
  CLI::App* frameCommand = cli.add_subcommand("frame", "one device's frames in a match of two bots");
  frameCommand->add_option("--seconds", frame.seconds, "simulated seconds of the match to measure")
      ->capture_default_str();
  frameCommand->add_option("--seed", seed, "the match's seed")->capture_default_str();
  bench::MemoryBenchOptions memory;
  unsigned long long memorySeed = memory.seed;
  CLI::App* memoryCommand =
      cli.add_subcommand("memory",
                         "two headless devices play match after match; after each one the process's resident memory, "
                         "the heap that each device holds (every allocation is noted with the device it was made "
                         "for), and one device alone: the process, trimmed, less the heap of the server and the "
                         "other device");
  memoryCommand->add_option("--matches", memory.matches, "matches in a row")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000));
  memoryCommand->add_option("--seed", memorySeed, "the first match's seed")->capture_default_str();
  std::string memoryCampaigns;
  // Takes a file's path; the text in the file is read after parsing and handed on in
  // memory.campaigns.
  memoryCommand->add_option("--campaigns", memoryCampaigns,
                            "a campaigns document for the server to publish over the sample's media, in place of the "
                            "sample's: the devices download it and play with it");
  bench::VoiceBenchOptions voice;
  CLI::App* voiceCommand = cli.add_subcommand(
      "voice", "two players in a room on a real server over the loopback: capture to far mixer, and speech bytes");
  voiceCommand->add_option("--seconds", voice.seconds, "how long the speaker talks")
      ->capture_default_str()
      ->check(CLI::Range(2.0, 600.0));
  voiceCommand->add_option("--port", voice.port, "the server's port (0: any free one)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // CLI11 throws for --help too, with exit code 0, and cli.exit then prints the help. Real
    // mistakes go on to the one-line message and status 2.
    if (failure.get_exit_code() == 0) return cli.exit(failure);
    std::fprintf(stderr, "flickwell-bench: %s (see --help)\n", failure.what());
    return 2;
  }
  try {
    if (relayCommand->parsed()) return bench::RunRelayBench(relay);
    if (voiceCommand->parsed()) return bench::RunVoiceBench(voice);
    if (churnCommand->parsed()) return bench::RunChurnBench(churn);
    if (memoryCommand->parsed()) {
      memory.seed = memorySeed;
      if (!memoryCampaigns.empty()) {
        std::ifstream in(memoryCampaigns);
        std::stringstream text;
        if (in) text << in.rdbuf();
        // To the memory bench an empty text means the sample's campaigns, so an empty file must
        // stop here, or the run would measure the sample in place of the document asked for.
        if (!in || text.str().empty()) {
          std::fprintf(stderr, "flickwell-bench: the campaigns document %s can't be read\n", memoryCampaigns.c_str());
          return 2;
        }
        memory.campaigns = text.str();
      }
      return bench::RunMemoryBench(memory);
    }
    // Tested here since the option has no range check; at 0 the measuring loop would not run once,
    // and the error would speak of discs that didn't move.
    if (frame.seconds <= 0) {
      std::fprintf(stderr, "flickwell-bench: --seconds takes a number above 0\n");
      return 2;
    }
    frame.seed = seed;
    std::string error;
    const bench::FrameFigures figures = bench::RunFrameBench(frame, error);
    // RunFrameBench returns figures even when it fails, so the error text decides whether they are
    // printed.
    if (!error.empty()) {
      std::fprintf(stderr, "flickwell-bench: %s\n", error.c_str());
      return 1;
    }
    // Goes to stderr, so that on stdout this branch prints the JSON line alone.
    std::fprintf(stderr,
                 "%d frames: %.1f s with discs rolling, %.1f s at rest; %d draw calls with a panel over the board\n",
                 figures.frames, figures.movingSeconds, figures.restingSeconds, figures.drawCallsWithPanels);
    std::printf("%s\n", bench::FiguresJson(figures).c_str());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "flickwell-bench: %s\n", failure.what());
    return 1;
  }
}
