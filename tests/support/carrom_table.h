#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/web_api.h"
#include "support/carrom_bot.h"
#include "support/simulated_devices.h"

namespace flickwell::support {

// What may go wrong on purpose in a match.
struct TableFaults {
  LinkDelays delays;              // every message of every link
  int leaver = -1;                // this player leaves the match...
  double leaveAfterSeconds = 0;   // ...this long after it began
  bool leaveAfterFinish = false;  // ...or as soon as the first game in the room is over, before the last record
  bool losesNetwork = false;      // it goes by losing its network rather than by the leave button
  // This player's connections break this long into the match, its network still up: it must say so and
  // offer the way back to the lobby.
  int cutter = -1;
  double cutAfterSeconds = 0;
  // The server's process dies this long into the match and is down for a while.
  double restartAfterSeconds = -1;
  double restartDownSeconds = 2;
  // The first so many report posts fail this way; the report is then kept on the device and sent later.
  WebFault reportFault = WebFault::None;
  int reportFaults = 0;
  // This player's disk is full from this long into the match on.
  int fullDisk = -1;
  double fullDiskAfterSeconds = 0;
  // Frames a second of each device; empty: 60 everywhere.
  std::vector<double> frameRates;
  // Afterwards every device still there goes back to the lobby by the way its screen offers.
  bool backToLobby = false;
};

struct TableSetup {
  int players = 2;
  std::uint64_t seed = 1;
  TableFaults faults;
  // The server publishes the sample content, with this campaigns document in place of the sample's when
  // it is not empty. Every device downloads it at its first start, as a new player's does.
  std::string campaignsDocument;
  double maxMatchSeconds = 3600;  // simulated
  double stallSeconds = 90;       // with no shot, question, turn change or finish anywhere
  // Done to the devices once, this long into the match: for showing that the checks catch a fault.
  std::function<void(SimulatedDevices&)> sabotage;
  double sabotageAfterSeconds = 0;
};

// What one match came to.
struct TableOutcome {
  bool finished = false;  // every device still in the room shows the end panel
  int stalls = 0;
  int desyncs = 0;
  int lostReports = 0;
  int duplicateReports = 0;
  int breaches = 0;                  // stalls, desyncs, lost and doubled reports, and the rules of the board
  std::vector<std::string> notes;    // what each breach was
  std::vector<std::string> reports;  // the bodies that the server got
  double simulatedSeconds = 0;
  int shots = 0;
  int turnChanges = 0;
  int firstFinisher = -1;   // the player whose game ended first
  bool reportOwed = false;  // the master device built a report
  int cutOff = 0;           // devices that ended on the message of a lost connection
};

// A room of simulated devices, each with a bot at it, from registration to the match report. After
// every shot, once the discs have stopped, it checks that every device agrees on the turn and on every
// disc; all along, that no colour has more than five men and the board no second queen; and that play
// goes on. At the end it checks that the server got one report, with the figures that the bots
// answered.
class CarromTable {
 public:
  explicit CarromTable(TableSetup setup);
  ~CarromTable();

  // The first start with its content download and restart, registration, a room hosted by the first player
  // and joined by the others, and the start.
  bool Meet();
  // Plays the match to its end (or to a breach) and settles the report.
  TableOutcome PlayMatch();
  // Every device still there goes back to the lobby as its screen offers, and the room meets again for
  // another match, without faults: the form that the lobby offers to fill again, the room, the start.
  bool MeetAgain();

  const std::vector<std::string>& Notes() const { return outcome.notes; }
  SimulatedDevices& Devices() { return *devices; }
  CarromBot& Bot(int player) { return *bots[player]; }

 private:
  // The first player hosts `room`, the others join it, and the host starts the match; true once every device
  // stands in it. `again` words the breaches for a room that meets after a match.
  bool GatherAndStart(const std::string& room, bool again);
  struct DiscSeen {
    int viewId;
    std::string tag;
    Vec2 position;
  };
  void Breach(const std::string& what);
  void CheckBoardRules();
  void CheckAgreement();
  void CheckRightAnswersKeepTheTurn();
  bool InMatch(int player);
  bool Left(int player) const;
  bool AllSeeTheEnd();
  bool SeesWayBack(int player);
  Node* WayBack(int player);
  bool OutOfTheRoom(int player);
  bool ReportOwed() const;
  bool ReportPending();
  void SettleReport();
  void GoBackToTheLobby();
  std::vector<DiscSeen> DiscsOn(int player);
  long long Progress();
  void CheckReportFigures();
  void Leave(int player);
  void PrepareStoredContent();

  TableSetup setup;
  std::string folder;
  std::unique_ptr<server::WebApi> web;
  std::unique_ptr<SimulatedDevices> devices;
  std::vector<std::unique_ptr<CarromBot>> bots;
  std::vector<bool> left;
  TableOutcome outcome;
  bool newPlayers = false;  // the devices start fresh and download the content
  int reportPosts = 0;
  size_t reportsBefore = 0;  // stored on the server by the earlier matches of this room
  int reportFaultsLeft = 0;
  bool cutDone = false, restartDone = false, diskFilled = false;
  double matchStart = 0;
  double disagreeingSince = -1;
  std::string lastDisagreement;
  std::vector<int> lastTurn;
  std::vector<double> tooManySince;  // per player: since when it has seen too many men, or -1
  // Per player: its right answers so far, when the last one came while it shot (-1: none pending), and
  // its shots by then.
  std::vector<int> rightSeen, shotsAtRight;
  std::vector<double> rightAt;
};

}  // namespace flickwell::support
