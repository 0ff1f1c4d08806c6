#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/web_api.h"
#include "support/carrom_bot.h"
#include "support/race_bot.h"
#include "support/simulated_devices.h"

namespace flickwell::support {

struct RaceSetup {
  int players = 2;
  std::uint64_t seed = 1;
  LinkDelays delays;
  int leaver = -1;               // this player leaves the race by its leave button...
  double leaveAfterSeconds = 0;  // ...this long after it began
  double maxRaceSeconds = 1800;  // simulated
  double stallSeconds = 90;      // with no roll, answer, move or turn change anywhere
  RacerStyle racer;              // how every racer plays
};

struct RaceOutcome {
  bool finished = false;  // every device still in the room shows the end panel
  int stalls = 0;
  int desyncs = 0;
  int lostReports = 0;
  int duplicateReports = 0;
  int breaches = 0;
  std::vector<std::string> notes;
  std::vector<std::string> reports;
  double simulatedSeconds = 0;
  int rolls = 0;
  int moves = 0;
  int captures = 0;
};

// A room of simulated devices started with the race wiring, each with a racer at it, from registration
// to the report. Whenever the room is quiet (the same turn everywhere and no pin moving for a moment)
// every device must show every pin where the others do; play must go on; and the server must get one
// report.
class RaceTable {
 public:
  explicit RaceTable(RaceSetup setup);
  ~RaceTable();

  bool Meet();
  RaceOutcome PlayRace();
  SimulatedDevices& Devices() { return *devices; }
  const std::vector<std::string>& Notes() const { return outcome.notes; }

 private:
  struct Seen {
    bool onBoard = false;
    int turn = 0;
    std::array<std::array<int, 4>, 4> positions{};
    std::array<bool, 4> present{};
  };
  Seen Look(int player);
  void Breach(const std::string& what);
  void CheckAgreement();
  bool Left(int player) const { return left[static_cast<size_t>(player)]; }
  long long Progress();

  RaceSetup setup;
  std::string folder;
  std::unique_ptr<server::WebApi> web;
  std::unique_ptr<SimulatedDevices> devices;
  std::vector<std::unique_ptr<CarromBot>> greeters;  // the lobby part, which the two games share
  std::vector<std::unique_ptr<RaceBot>> racers;
  std::vector<bool> left;
  RaceOutcome outcome;
  int reportPosts = 0;
  double raceStart = 0;
  double quietSince = -1;
  double disagreeingSince = -1;
  std::string lastSignature;
};

}  // namespace flickwell::support
