// flickwell-test-peer: the other player for the browser's test. The real game without a window and with a
// bot at it meets a real server over this machine's own sockets, on the wall clock: it takes the content,
// registers, hosts a room, waits for one more player, starts the match and plays its turns.
//
//   flickwell-test-peer --server http://127.0.0.1:PORT --room NAME [--seconds S]
//
// Each line the game logs goes to the standard output as "peer: " and the line, so the test can follow the
// match; "peer: the room is open" says when another player may join. It stops when the match ends, after
// --seconds, or when it is asked to end (SIGTERM or SIGINT).
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>

#include "match/game_manager.h"
#include "platform/rooms.h"
#include "support/carrom_bot.h"
#include "support/first_start.h"
#include "support/lobby_steps.h"
#include "support/simulated_devices.h"

using namespace flickwell;

namespace {
constexpr int kPlayer = 0;
constexpr double kFrame = support::SimulatedDevices::kFrameSeconds;
constexpr double kStartWait = 20;  // seconds for the match scene after the start

volatile std::sig_atomic_t stopAsked = 0;

class Peer {
 public:
  Peer(const std::string& server, double seconds)
      : devices(1, support::SimulatedDevices::RealServer{server}),
        bot(devices, kPlayer, 1, SteadyStyle()),
        seconds(seconds) {}

  int Run(const std::string& room) {
    devices.Play(support::kSplashSeconds);
    if (!Step(support::TakeTheContent(devices, kPlayer), "take the content")) return 1;
    if (!Step(support::Register(devices, kPlayer, "Nia"), "register")) return 1;
    if (!Step(support::Host(devices, kPlayer, room, 2), "host its room")) return 1;
    Say("the room is open");
    if (!Step(Until([&] { return PlayersInRoom() >= 2; }, seconds), "see a second player in the room")) return 1;
    devices.Play(1);
    if (!Step(StartMatch(), "start the match")) return 1;
    if (!Step(Until([&] { return InMatch(); }, kStartWait), "reach the match")) return 1;
    Say("the match is on");
    while (!stopAsked && !TimeUp() && !bot.SeesEndPanel()) {
      devices.Play(kFrame);
      bot.Act();
      Flush();
    }
    Say(bot.SeesEndPanel() ? "the match is over" : "stopping");
    return 0;
  }

 private:
  // A player who answers right, shoots at once and aims well: the test plays one turn each, not luck.
  static support::BotStyle SteadyStyle() {
    support::BotStyle style;
    style.wrongAnswers = style.missedQuestions = style.idleTurns = style.lastMoment = style.fouls = 0;
    style.aimNoiseDegrees = 0.5;
    return style;
  }

  // The waiting room's countdown may have run out before the other player came: its prompt offers the start.
  bool StartMatch() {
    if (devices.Find(kPlayer, "AskStartGame")) return devices.Tap(kPlayer, "startNowTxt");
    return support::StartMatch(devices, kPlayer);
  }
  bool Step(bool done, const char* what) {
    Flush();
    if (!done) std::fprintf(stderr, "flickwell-test-peer: could not %s\n", what);
    return done;
  }
  bool Until(const std::function<bool()>& done, double most) {
    const double start = devices.Server().Now();
    while (!stopAsked && !TimeUp() && devices.Server().Now() - start < most) {
      devices.Play(kFrame);
      Flush();
      if (done()) return true;
    }
    return false;
  }
  bool TimeUp() { return devices.Server().Now() > seconds; }
  int PlayersInRoom() {
    return devices.On(kPlayer, [] {
      const CurrentRoom* room = RoomLink::Client().Room();
      return room ? static_cast<int>(room->players.size()) : 0;
    });
  }
  bool InMatch() {
    return devices.On(kPlayer, [] { return match::GameManager::Get() != nullptr; });
  }
  void Say(const char* what) {
    Flush();
    std::printf("peer: %s\n", what);
    std::fflush(stdout);
  }
  void Flush() {
    const auto& lines = devices.Lines();
    for (; printed < lines.size(); ++printed) std::printf("peer: %s\n", lines[printed].message.c_str());
    std::fflush(stdout);
  }

  support::SimulatedDevices devices;
  support::CarromBot bot;
  double seconds;
  size_t printed = 0;
};
}  // namespace

int main(int argc, char** argv) {
  std::string server, room = "Browser Table";
  double seconds = 170;
  CLI::App cli{"The other player for the browser's test: a bot at a headless game on a real server."};
  cli.add_option("--server", server, "the server, http://HOST:PORT")->required();
  cli.add_option("--room", room, "the room to host")->capture_default_str();
  cli.add_option("--seconds", seconds, "stop after this long")->capture_default_str();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    if (failure.get_exit_code() == 0) return cli.exit(failure);
    std::fprintf(stderr, "flickwell-test-peer: %s (see --help)\n", failure.what());
    return 2;
  }
  std::signal(SIGTERM, [](int) { stopAsked = 1; });
  std::signal(SIGINT, [](int) { stopAsked = 1; });
  Peer peer(server, seconds);
  return peer.Run(room);
}
