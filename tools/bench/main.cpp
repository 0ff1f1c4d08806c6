// flickwell-bench: measures the game. `frame` plays a match between two simulated devices and reports
// one device's frame time, draw calls and bytes sent.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "frame_bench.h"

using namespace flickwell;

int main(int argc, char** argv) {
  CLI::App cli{"Measures the game: frame time, draw calls and network use of the match."};
  cli.require_subcommand(1);
  bench::FrameBenchOptions frame;
  unsigned long long seed = frame.seed;
  CLI::App* frameCommand = cli.add_subcommand("frame", "one device's frames in a match of two bots");
  frameCommand->add_option("--seconds", frame.seconds, "simulated seconds of the match to measure")
      ->capture_default_str();
  frameCommand->add_option("--seed", seed, "the match's seed")->capture_default_str();
  CLI::App* relay = cli.add_subcommand("relay", "the room service under many rooms (not in this build yet)");
  CLI::App* voice = cli.add_subcommand("voice", "the voice chat's delay and rate (not in this build yet)");
  relay->allow_extras();
  voice->allow_extras();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    if (failure.get_exit_code() == 0) return cli.exit(failure);
    std::fprintf(stderr, "flickwell-bench: %s (see --help)\n", failure.what());
    return 2;
  }
  if (relay->parsed() || voice->parsed()) {
    std::fprintf(stderr, "flickwell-bench: %s is not in this build yet; frame is\n",
                 relay->parsed() ? "relay" : "voice");
    return 2;
  }
  if (frame.seconds <= 0) {
    std::fprintf(stderr, "flickwell-bench: --seconds takes a number above 0\n");
    return 2;
  }
  frame.seed = seed;
  std::string error;
  const bench::FrameFigures figures = bench::RunFrameBench(frame, error);
  if (!error.empty()) {
    std::fprintf(stderr, "flickwell-bench: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr,
               "%d frames: %.1f s with discs rolling, %.1f s at rest; %d draw calls with a panel over the board\n",
               figures.frames, figures.movingSeconds, figures.restingSeconds, figures.drawCallsWithPanels);
  std::printf("%s\n", bench::FiguresJson(figures).c_str());
  return 0;
}
