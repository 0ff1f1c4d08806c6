#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quiz/quiz_mngr.h"
#include "server/web_api.h"
#include "support/carrom_bot.h"
#include "support/explorer.h"
#include "support/quiz_reader.h"
#include "support/race_bot.h"
#include "support/simulated_devices.h"

namespace flickwell::support {

// What may go wrong on purpose in a match or a race.
struct TableFaults {
  LinkDelays delays;              // every message of every link
  int leaver = -1;                // this player leaves...
  double leaveAfterSeconds = 0;   // ...this long after the game began
  bool leaveAfterFinish = false;  // ...or as soon as the first player's game is over, before the last record
  bool losesNetwork = false;      // it goes by losing its network rather than by the leave button
  // This player's connections break this long into the game, its network still up: it must say so and
  // offer the way back to the lobby.
  int cutter = -1;
  double cutAfterSeconds = 0;
  // The server's process dies this long into the game and is down for a while.
  double restartAfterSeconds = -1;
  double restartDownSeconds = 2;
  // The first so many report posts fail this way; the report is then kept on the device and sent later.
  WebFault reportFault = WebFault::None;
  int reportFaults = 0;
  // This player's disk is full from this long into the game on.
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
  // Every device picks this language of the campaign in the content menu before it registers; empty: the
  // campaign's first.
  std::string language;
  double maxMatchSeconds = 3600;  // simulated
  double stallSeconds = 90;       // with nothing played anywhere
  RacerStyle racer;               // how every racer plays, in a race
  BotStyle carromBot;             // how every carrom player plays
  // Beside its purposeful play every bot explores, as people do (see Explorer); now and then, by the seed,
  // one player also leaves by its button or restarts its game on its data folder at a random moment.
  bool explore = false;
  ExploreStyle exploreStyle;
  // Done to the devices once, this long into the game: for showing that the checks catch a fault.
  std::function<void(SimulatedDevices&)> sabotage;
  double sabotageAfterSeconds = 0;
  // Done to the devices after every step of play while the room meets, before the game: the same, for the
  // checks of the lobby.
  std::function<void(SimulatedDevices&)> meetingSabotage;
};

// The breaches that a soak adds up over its games.
struct BreachCounts {
  int stalls = 0;
  int desyncs = 0;
  int lostReports = 0;
  int duplicateReports = 0;
  void Add(const BreachCounts& other) {
    stalls += other.stalls;
    desyncs += other.desyncs;
    lostReports += other.lostReports;
    duplicateReports += other.duplicateReports;
  }
};

// What one match or race came to.
struct TableOutcome : BreachCounts {
  bool finished = false;             // every device still in the room shows the end panel or a way back
  int breaches = 0;                  // stalls, desyncs, lost and doubled reports, and the game's own rules
  std::vector<std::string> notes;    // what each breach was
  std::vector<std::string> reports;  // the bodies that the server got
  double simulatedSeconds = 0;
  int firstFinisher = -1;   // the player whose game ended first
  bool reportOwed = false;  // the master device built a report
  int cutOff = 0;           // devices that ended on the message of a lost connection
  // What was played: carrom shots and turn changes, race rolls, moves and captures.
  int shots = 0;
  int turnChanges = 0;
  int rolls = 0;
  int moves = 0;
  int captures = 0;
};

// The notes of a table or an outcome, a line each, for a failed expectation to show.
inline std::string Notes(const std::vector<std::string>& notes) {
  std::string all;
  for (const std::string& note : notes) all += note + "\n";
  return all;
}

// A room of simulated devices with a bot at each, from the first start through registration, the room
// and the game to the report, under the faults of its setup. What both games share lives here: the
// devices and the server, the faults as they fall due, the watch for a game that stops, the end on every
// device (its end panel, or a lost connection's message whose button leads back to the lobby), the way
// back to the lobby and into a next game, and the report, which must reach the server exactly once, at
// once or later from a device's stored reports. Each game adds its bots, its screens and its own rules.
class RoomTable {
 public:
  RoomTable(const RoomTable&) = delete;
  RoomTable& operator=(const RoomTable&) = delete;
  virtual ~RoomTable();

  // The first start with its content download and restart, registration, a room hosted by the first player
  // and joined by the others, and the start.
  bool Meet();
  // Only the first start, up to the registration form that takes taps.
  bool ReachTheForm();
  // Plays the game to its end (or to a breach) and settles the report.
  TableOutcome PlayMatch();
  // Every device still there goes back to the lobby as its screen offers, and the room meets again for
  // another game, without faults: the form that the lobby offers to fill again, the room, the start.
  bool MeetAgain();

  const std::vector<std::string>& Notes() const { return outcome.notes; }
  SimulatedDevices& Devices() { return *devices; }

 protected:
  // `roomName` begins the name of the room; `wiring` runs on each device once its scenes are registered.
  RoomTable(TableSetup setup, std::string roomName, std::function<void(Device&)> wiring);

  // The game's own part.
  virtual void NewBots(std::uint64_t salt) = 0;  // a fresh bot at every device; salt 0 for the first game
  virtual void Act(int player) = 0;              // the bot's frame
  virtual bool InGame(int player) = 0;           // the match scene or the race board stands
  virtual bool OwnGameOver(int player) = 0;
  virtual bool SeesEndPanel(int player) = 0;
  virtual Node* PlayAgainButton(int player) = 0;
  virtual Node* ConnectionLostButton(int player) = 0;  // the game's own message of a lost connection
  virtual void CheckRules() = 0;                       // a few times a second: agreement and the board
  virtual long long Progress() = 0;                    // grows as long as play goes on
  virtual AnswerTally AnswersOf(int player) = 0;       // what the bot answered, for the report's figures
  virtual void Started() {}                            // the game stands on every device
  virtual void Ended() {}                              // adds what was played to the outcome
  virtual void ResetRules() {}                         // before a next game
  virtual std::string StallState() { return {}; }
  // The bot is in the middle of a gesture of its own, which an explorer does not cut into.
  virtual bool BotBusy(int /*player*/) { return false; }
  // The device's player answers a question, may shoot or roll, or its game is over: play is not stuck.
  virtual bool Engaged(int player) = 0;
  // A player who leaves by the leave button sends its final record first, so the report counts its answers.
  virtual bool LeaverSendsRecord() const { return false; }
  // The registration screen leads to the race's menu, with its modes at one device.
  virtual bool OffersRaceAtOneDevice() const { return false; }
  virtual void ReportSettled() {}  // the one report of a finished game is in `outcome.reports`, or none is

  // The address a player registers with.
  static std::string EmailOf(int player);

  void Breach(const std::string& what);
  // How long the devices may go on differing in a quiet moment before it counts as a desync: longer than
  // a stalled link can hold a message back, on the way up and again on the way down.
  double DisagreementGrace() const;
  bool Left(int player) const { return left[static_cast<size_t>(player)]; }
  // An explorer's player restarted its game on its data folder: it left the room, as a leaver does.
  bool Restarted() const { return restarted; }
  // Out of the room, as a device is once its connection is gone: what it shows no longer has to agree.
  bool OutOfTheRoom(int player);

  TableSetup setup;
  std::unique_ptr<SimulatedDevices> devices;
  TableOutcome outcome;
  double matchStart = 0;

 private:
  bool GatherAndStart(const std::string& room, bool again);
  void SeedQuizzes(std::uint64_t salt);
  void SeedNewQuizzes();
  void ApplyFaults(double now);
  void Leave(int player);
  bool AllSeeTheEnd();
  Node* WayBack(int player);
  bool ReportOwed() const;
  bool ReportPending();
  void SettleReport();
  void CheckReportFigures();
  void GoBackToTheLobby();
  void PrepareStoredContent();
  void PlanExploring();
  void ExploreFrame(int frame);
  // The checks that hold at every moment, in both games.
  void CheckEveryMoment(int frame);
  void CheckLog();
  void CheckProgress();
  void CheckPopups();
  void CheckCarriedObjects();
  void NoteOwnLeaves();
  void CountMicrophonePresses();
  void CheckMicrophones();
  void CheckVoiceChannels();
  void CheckRoomList();
  void CheckArabicLabels();
  // The checks at every moment while the devices go through the lobby step by step, outside the game's loop.
  void WatchTheMeeting();
  // An explorer's purposeful trips through the lobby before the game, by the seed: the content menu, another
  // room hosted or joined and left, the voice switches, a restart, the race's modes at one device.
  bool TourTheLobby();
  void TourTheWaitingRoom();
  // After a game, now and then by the seed: its leaver, or another player, hosts a room of its own, a player
  // from the game's end joins it through the room list, and both leave it again.
  void ElsewhereAfterTheGame();
  // The saved form that the lobby offers taken, or the form filled in again.
  bool RegisterAgain(int player);
  // The player's explorer types so many awkward texts into the fields that its screen shows, each sent by
  // the screen's send button when `send` and one is shown.
  void ScribbleHere(int player, int texts, bool send);
  std::function<void()> PressingTheMicrophone(int player);
  // While the devices wait in the lobby with nothing scripted to do, their explorers press, tap and type
  // at random for a while (by the seed, up to `mostSeconds`), then lift their fingers, close what they
  // opened and wait for a page in the background to come back, so that the next scripted step finds its
  // screen. `where` names the moment in the devices' logs. With `backgroundShare`, one of them sends its page
  // to the background for a while first.
  void DawdleInTheLobby(const std::string& where, double mostSeconds, double backgroundShare = 0);

  std::string roomName;
  std::string folder;
  std::unique_ptr<server::WebApi> web;
  std::vector<bool> left;
  std::vector<bool> fingerBusy;  // per player: its explorer or its bot put a finger down this frame
  bool newPlayers = false;       // the devices start fresh and download the content
  int reportPosts = 0;
  size_t reportsBefore = 0;  // stored on the server by the earlier games of this room
  int reportFaultsLeft = 0;
  bool cutDone = false, restartDone = false, diskFilled = false;
  std::vector<std::unique_ptr<Explorer>> explorers;
  int restarter = -1;              // an explorer's player who restarts its game...
  double restartAfterSeconds = 0;  // ...this long into it
  bool restarted = false;
  size_t linesChecked = 0;
  double engagedAt = -1;
  std::vector<double> wayBackMissingSince;  // per player: since when a popup has stood with no control
  std::vector<std::string> carriedTwice;    // per player: the duplicate already told
  // Per player: its microphone open at the last look, the presses on its button by then, and the presses
  // counted so far, whoever's finger made them, at the button that counts them.
  std::vector<bool> micOpen;
  std::vector<int> micPressesSeen;
  std::vector<int> micPresses;
  struct CountedButton {
    int starts = 0;  // of the game it lived in, as for the quizzes below
    Ref<Node> button;
  };
  std::vector<CountedButton> micCounted;
  // Per player: the presses that its Leave button took, counted by the button as the device takes them.
  std::vector<int> leavePresses;
  std::vector<CountedButton> leaveCounted;
  // Per player: since when it has been out of its room's voice channel, or in another one, or -1.
  std::vector<double> voiceAstraySince;
  // Since when a waiting room with a free seat has been missing from a player's room list, by player and room.
  std::map<std::pair<int, std::string>, double> unlistedSince;
  // Since when a label of an Arabic device has shown its text unshaped, by player and label.
  std::map<std::pair<int, std::string>, double> unshapedSince;
  int meetingLooks = 0;
  // Per player: the quiz last seeded, so that one made later (a scene loaded again, a restart) is seeded too.
  struct SeededQuiz {
    int starts = 0;  // of the game it lived in: the Ref must not be followed into a game restarted since
    Ref<quiz::QuizMngr> quiz;
  };
  std::vector<SeededQuiz> seededQuiz;
  std::uint64_t quizSalt = 0;
  std::uint64_t quizzesReseeded = 0;
  std::uint64_t dawdles = 0;
};

}  // namespace flickwell::support
