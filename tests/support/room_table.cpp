#include "support/room_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/ui/interface.h"
#include "quiz/learning_records.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/quiz_mngr.h"
#include "support/first_start.h"
#include "support/lobby_steps.h"

namespace flickwell::support {

namespace {
constexpr double kFrame = SimulatedDevices::kFrameSeconds;
constexpr std::uint64_t kNewPlayersEvery = 10;  // seeds
constexpr const char* kContentRoot = "FlickwellUpdateData";
constexpr const char* kSettingsFile = "settings.json";
constexpr double kStartWait = 20;      // seconds for the game to stand on every device
constexpr double kReportWait = 20;     // seconds after the end panels for the report to arrive
constexpr double kDuplicateWatch = 5;  // and then for a second one to show itself
constexpr int kChecksEvery = 6;        // frames
constexpr size_t kLinesKept = 12;      // of the log, with each breach
constexpr const char* kReportPath = "/api/v1/session_result";
constexpr double kLobbyWait = 40;         // seconds for a device to get back to the lobby
constexpr double kReconnectEvery = 3;     // seconds between taps on the reconnect button
constexpr double kLateReportWait = 240;   // for a kept report: a stalled post's time-out and the next look-up
constexpr double kDisagreementGrace = 3;  // seconds of quiet in which the devices may still differ
constexpr double kOneTripLate = 1;        // seconds: longer than any steady link's delay, there and back

std::string Name(int player) {
  static const char* const names[] = {"Ana", "Boris", "Chen", "Dara", "Emil", "Farah", "Goran", "Hana"};
  return names[player % 8] + std::string(player >= 8 ? std::to_string(player) : "");
}

std::string Email(int player) { return Name(player) + "@example.org"; }

// The content of the run's first device after its download, and the settings that select it.
std::string& StoredContent() {
  static std::string folder;
  return folder;
}
std::string& StoredContentDocument() {
  static std::string document;
  return document;
}

void KeepStoredContent(Device& device, const std::string& document) {
  namespace fs = std::filesystem;
  std::string data;
  device.Run([&] {
    Prefs::Save();
    data = Prefs::DataFolder();
  });
  const fs::path kept = fs::temp_directory_path() / ("flickwell-table-content-" + std::to_string(getpid()));
  std::error_code ignored;
  fs::remove_all(kept, ignored);
  fs::create_directories(kept, ignored);
  fs::copy(fs::path(data) / kContentRoot, kept / kContentRoot, fs::copy_options::recursive, ignored);
  fs::copy(fs::path(data) / kSettingsFile, kept / kSettingsFile, ignored);
  if (ignored) return;
  StoredContent() = kept.string();
  StoredContentDocument() = document;
}

// Runs on a fresh device before its first frame: the kept content goes into its folder and its settings.
void Returning() {
  namespace fs = std::filesystem;
  const fs::path kept = StoredContent();
  std::error_code ignored;
  fs::copy(kept / kContentRoot, fs::path(Prefs::DataFolder()) / kContentRoot, fs::copy_options::recursive, ignored);
  std::ifstream in(kept / kSettingsFile);
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  if (!settings.is_object()) return;
  for (const auto& [key, value] : settings.items()) {
    if (value.is_string()) Prefs::SetString(key, value.get<std::string>());
    if (value.is_number_integer()) Prefs::SetInt(key, value.get<int>());
  }
}

// The button is on the screen where a finger can press it.
bool Pressable(SimulatedDevices& devices, int player, Node* button) {
  return button && devices.On(player, [&] {
    if (!button->ActiveInHierarchy()) return false;
    ui::Interface& screen = devices.InterfaceOf(player);
    screen.Layout();
    ui::Graphic* hit = screen.HitTest(screen.PixelCentre(*button));
    for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
      if (up == button) return true;
    return false;
  });
}

}  // namespace

RoomTable::RoomTable(TableSetup setupIn, std::string roomNameIn, std::function<void(Device&)> wiring)
    : setup(std::move(setupIn)), roomName(std::move(roomNameIn)) {
  namespace fs = std::filesystem;
  static int tables = 0;
  folder =
      (fs::temp_directory_path() / ("flickwell-table-" + std::to_string(getpid()) + "-" + std::to_string(++tables)))
          .string();
  fs::remove_all(folder);
  const fs::path content = fs::path(folder) / "content";
  fs::create_directories(content);
  fs::create_directories(fs::path(folder) / "data");
  // A copy of the sample content beside the programs, as the server of a real game serves it: the server
  // serves nothing from outside its folder.
  const fs::path sample = fs::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(sample, ignored))
    if (entry.path().filename() != "campaigns.json" || setup.campaignsDocument.empty())
      fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive, ignored);
  if (!setup.campaignsDocument.empty()) std::ofstream(content / "campaigns.json") << setup.campaignsDocument;
  web = std::make_unique<server::WebApi>(
      server::WebApiSettings{.contentFolder = content, .dataFolder = fs::path(folder) / "data"});
  // Every tenth seed the devices start as new players do, with the download; at the others they have
  // played before and hold the content already. The content is the same whichever way, so a seed replays its
  // game on its own as it played in a run.
  newPlayers = setup.seed % kNewPlayersEvery == 0;
  if (!newPlayers && (StoredContent().empty() || StoredContentDocument() != setup.campaignsDocument))
    PrepareStoredContent();
  const bool returning = !newPlayers && !StoredContent().empty();
  devices = std::make_unique<SimulatedDevices>(
      setup.players, setup.seed,
      [returning, wiring = std::move(wiring)](Device& device) {
        if (returning) Returning();
        if (wiring) wiring(device);
      },
      setup.faults.delays);
  devices->Server().AttachWebApi(web.get());
  devices->Server().onWebRequest = [this](const server::WebRequest& request) {
    if (request.method == "POST" && request.target.rfind(kReportPath, 0) == 0) reportPosts += 1;
  };
  reportFaultsLeft = setup.faults.reportFaults;
  if (setup.faults.reportFault != WebFault::None)
    devices->Server().webFault = [this](const server::WebRequest& request) {
      if (request.method != "POST" || request.target.rfind(kReportPath, 0) != 0 || reportFaultsLeft <= 0)
        return WebFault::None;
      reportFaultsLeft -= 1;
      return setup.faults.reportFault;
    };
  for (size_t player = 0; player < setup.faults.frameRates.size() && player < static_cast<size_t>(setup.players);
       ++player)
    devices->SetFrameRate(static_cast<int>(player), setup.faults.frameRates[player]);
  left.assign(static_cast<size_t>(setup.players), false);
}

RoomTable::~RoomTable() {
  // Everything the devices logged, a meeting that failed too, to read a breach by.
  if (const char* dump = std::getenv("FLICKWELL_TABLE_LOG")) {
    std::ofstream out(dump);
    for (const LogLine& line : devices->Lines()) out << line.channel << ": " << line.message << "\n";
  }
  devices.reset();
  web.reset();
  std::filesystem::remove_all(folder);
}

// One device's first start, to keep what it downloads for the players who have played before.
void RoomTable::PrepareStoredContent() {
  SimulatedDevices first(1, 0);
  first.Server().AttachWebApi(web.get());
  first.Play(kSplashSeconds);
  if (TakeTheContent(first, 0)) KeepStoredContent(first.At(0), setup.campaignsDocument);
}

// The quiz draws its questions and greetings from the game's seed, so that a seed replays its game.
void RoomTable::SeedQuizzes(std::uint64_t salt) {
  for (int player = 0; player < setup.players; ++player)
    devices->On(player, [&] {
      const std::uint64_t seed = setup.seed * 7919 + static_cast<std::uint64_t>(player) + 1 + salt;
      if (auto* quiz = quiz::QuizMngr::Instance.Get()) quiz->random = Random(seed);
      if (auto* streaks = devices->At(player).FindComponent<quiz::PlayerAnswersOngoingStatistics>())
        streaks->random = Random(seed + 1);
    });
}

bool RoomTable::ReachTheForm() {
  devices->Play(kSplashSeconds);
  SeedQuizzes(0);
  for (int player = 0; player < setup.players; ++player)
    if (!TakeTheContent(*devices, player)) {
      Breach("player " + std::to_string(player + 1) + " did not get past the content download");
      return false;
    }
  if (!setup.language.empty())
    for (int player = 0; player < setup.players; ++player)
      if (!ChooseLanguage(*devices, player, setup.language)) {
        Breach("player " + std::to_string(player + 1) + " could not choose the language " + setup.language);
        return false;
      }
  return true;
}

std::string RoomTable::EmailOf(int player) { return Email(player); }

bool RoomTable::Meet() {
  if (!ReachTheForm()) return false;
  for (int player = 0; player < setup.players; ++player)
    if (!Register(*devices, player, Name(player))) {
      Breach("player " + std::to_string(player + 1) + " could not register");
      return false;
    }
  return GatherAndStart(roomName + " " + std::to_string(setup.seed), false);
}

bool RoomTable::MeetAgain() {
  GoBackToTheLobby();
  if (outcome.breaches > 0) return false;
  reportsBefore = web->Reports().Bodies().size();
  setup.faults = {};
  devices->Server().webFault = nullptr;
  left.assign(left.size(), false);
  outcome = {};
  reportPosts = 0;
  cutDone = restartDone = diskFilled = false;
  ResetRules();
  const std::uint64_t salt = reportsBefore * 131;
  SeedQuizzes(salt);
  NewBots(salt);
  for (int player = 0; player < setup.players; ++player) {
    // The lobby offers the form as it was sent last time: taken, it is filled in and ticked.
    const bool offered = devices->PlayUntil(
        [&] {
          Node* popup = devices->Find(player, "RegistrationDataFillPopup");
          return popup && devices->On(player, [&] { return popup->ActiveInHierarchy(); });
        },
        3);
    Node* yes = offered ? devices->Find(player, "RegistrationDataFillPopup")->FindChild("Holder/Card/savedFormYesTxt")
                        : nullptr;
    const bool taken = yes && devices->Tap(player, *yes);
    if (!taken && !Register(*devices, player, Name(player))) {
      Breach("player " + std::to_string(player + 1) + " could not register again");
      return false;
    }
  }
  return GatherAndStart(roomName + " " + std::to_string(setup.seed) + " again " + std::to_string(reportsBefore), true);
}

// The first player hosts `room`, the others join it, and the host starts the game; true once every device
// stands in it. `again` words the breaches for a room that meets after a game.
bool RoomTable::GatherAndStart(const std::string& room, bool again) {
  const std::string once = again ? " again" : "";
  if (!Host(*devices, 0, room, setup.players)) {
    Breach("the host could not make its room" + once);
    return false;
  }
  for (int player = 1; player < setup.players; ++player)
    if (!Join(*devices, player, room)) {
      Breach("player " + std::to_string(player + 1) + " could not join" + once);
      return false;
    }
  devices->Play(1);
  if (!StartMatch(*devices, 0)) {
    Breach(again ? "the host could not start the next game" : "the host could not start the game");
    return false;
  }
  const bool standing = devices->PlayUntil(
      [&] {
        for (int player = 0; player < setup.players; ++player)
          if (!InGame(player)) return false;
        return true;
      },
      kStartWait);
  if (!standing)
    Breach(again ? "the next game did not come up on every device" : "the game did not come up on every device");
  if (standing) Started();
  matchStart = devices->Server().Now();
  return standing;
}

void RoomTable::Breach(const std::string& what) {
  outcome.breaches += 1;
  outcome.notes.push_back("at " + std::to_string(devices->Server().Now()) + " s: " + what);
  // What the devices said last, to read the breach by.
  const auto& lines = devices->Lines();
  for (size_t i = lines.size() > kLinesKept ? lines.size() - kLinesKept : 0; i < lines.size(); ++i)
    outcome.notes.push_back("  " + lines[i].channel + ": " + lines[i].message);
}

double RoomTable::DisagreementGrace() const {
  const LinkDelays& delays = setup.faults.delays;
  if (delays.spikeShare <= 0) return kDisagreementGrace;
  return std::max(kDisagreementGrace, 2 * (delays.maxSeconds + delays.spikeMaxSeconds) + kOneTripLate);
}

bool RoomTable::OutOfTheRoom(int player) {
  return Left(player) || !devices->On(player, [] { return RoomLink::Client().InRoom(); });
}

bool RoomTable::AllSeeTheEnd() {
  for (int player = 0; player < setup.players; ++player)
    if (!Left(player) && !SeesEndPanel(player) && !WayBack(player)) return false;
  return true;
}

// The message of a lost connection, with its button back to the lobby where a finger can press it: the
// game's own, or the lobby's.
Node* RoomTable::WayBack(int player) {
  Node* popup = devices->Find(player, "DisconnectedPopup");
  Node* reconnect = popup ? popup->FindChild("Holder/Card/reconnectTxt") : nullptr;
  for (Node* button : {ConnectionLostButton(player), reconnect})
    if (Pressable(*devices, player, button)) return button;
  return nullptr;
}

// A sender with its post under way or its report held, or a report stored to be sent again.
bool RoomTable::ReportPending() {
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player)) continue;
    const bool pending = devices->On(player, [&] {
      if (devices->At(player).Find("PostReportData")) return true;
      const auto kept = ListFolder(Prefs::DataFolder() + "/TempDataLocalSave");
      return kept && !kept->empty();
    });
    if (pending) return true;
  }
  return false;
}

bool RoomTable::ReportOwed() const {
  for (const LogLine& line : devices->Lines())
    if (line.message == "POSTING REPORT") return true;
  return false;
}

// Every device still there takes the way back that its screen offers: the end panel's button, or the
// button of a lost connection's message, the reconnect button pressed again while the server can't be
// reached.
void RoomTable::GoBackToTheLobby() {
  std::vector<int> going;
  for (int player = 0; player < setup.players; ++player)
    if (!Left(player)) going.push_back(player);
  std::vector<double> lastTap(static_cast<size_t>(setup.players), -kReconnectEvery);
  auto inLobby = [&](int player) {
    const bool lobby = devices->On(player, [&] {
      Node* form = devices->At(player).Find("RegistrationCanvas");
      return form && form->ActiveInHierarchy() && RoomLink::Client().IsConnectedAndReady();
    });
    return lobby && !InGame(player);
  };
  const double start = devices->Server().Now();
  while (devices->Server().Now() - start < kLobbyWait) {
    bool all = true;
    for (int player : going) {
      if (inLobby(player)) continue;
      all = false;
      const double now = devices->Server().Now();
      if (now - lastTap[static_cast<size_t>(player)] < kReconnectEvery) continue;
      if (SeesEndPanel(player)) {
        Node* again = PlayAgainButton(player);
        if (again && devices->Tap(player, *again)) lastTap[static_cast<size_t>(player)] = now;
      } else if (Node* back = WayBack(player)) {
        if (devices->Tap(player, *back)) lastTap[static_cast<size_t>(player)] = now;
      }
    }
    if (all) return;
    devices->Play(0.25);
  }
  for (int player : going)
    if (!inLobby(player)) Breach("player " + std::to_string(player + 1) + " did not get back to the lobby");
}

// One report for a finished game reaches the server, at once or, when the post failed, later from the
// device's stored reports once it is back in the lobby; the server never holds two for one game.
void RoomTable::SettleReport() {
  auto stored = [&] { return web->Reports().Bodies().size() - reportsBefore; };
  devices->PlayUntil([&] { return stored() > 0 || (ReportOwed() && setup.faults.reportFault == WebFault::None); },
                     kReportWait);
  outcome.reportOwed = ReportOwed();
  // A report still on its way, or kept on a device, may yet arrive a second time: it is watched until
  // nothing is left to send.
  bool wentBack = false;
  if (setup.faults.backToLobby || (outcome.reportOwed && (stored() == 0 || ReportPending()))) {
    GoBackToTheLobby();
    wentBack = true;
  }
  if (outcome.reportOwed)
    devices->PlayUntil([&] { return stored() > 0 && !ReportPending(); }, wentBack ? kLateReportWait : kReportWait);
  devices->Play(kDuplicateWatch);
  if (ReportPending()) Breach("a report is still waiting on a device to be sent");
  outcome.reports = web->Reports().Bodies();
  outcome.reports.erase(outcome.reports.begin(), outcome.reports.begin() + static_cast<long>(reportsBefore));
  const size_t count = outcome.reports.size();
  const bool allAtTheEndPanel = outcome.cutOff == 0;
  if (count == 0 && (outcome.reportOwed || allAtTheEndPanel)) {
    outcome.lostReports += 1;
    Breach(outcome.reportOwed ? "the report was built but never reached the server" : "no report reached the server");
  } else if (count > 1) {
    outcome.duplicateReports += static_cast<int>(count) - 1;
    Breach(std::to_string(count) + " reports reached the server");
  }
  if (count == 1 && reportPosts == 1) CheckReportFigures();
}

void RoomTable::CheckReportFigures() {
  // A player whose connection went took its answers along; one who tapped Leave sent them first, where the
  // game does so.
  const bool leaverUntold = setup.faults.leaver >= 0 && (setup.faults.losesNetwork || !LeaverSendsRecord());
  if (leaverUntold || outcome.cutOff > 0 || setup.faults.cutter >= 0) return;
  quiz::GeneralStatReport report;
  std::string error;
  if (!ReadJson(outcome.reports[0], report, &error)) {
    Breach("the report does not read: " + error);
    return;
  }
  int asked = 0, right = 0;
  for (int player = 0; player < setup.players; ++player) {
    const AnswerTally answered = AnswersOf(player);
    asked += answered.asked;
    right += answered.right;
    const std::string email = Email(player);
    auto line = std::find_if(report.users.begin(), report.users.end(),
                             [&](const quiz::UserStatReport& row) { return row.email && ToUtf8(*row.email) == email; });
    if (line == report.users.end()) {
      Breach("the report has no line for " + email);
      continue;
    }
    if (line->numOfAskedQuestions != answered.asked || line->numOfCorrectAnswers != answered.right)
      Breach("the report gives " + email + " " + std::to_string(line->numOfCorrectAnswers) + " right of " +
             std::to_string(line->numOfAskedQuestions) + "; the bot answered " + std::to_string(answered.right) +
             " right of " + std::to_string(answered.asked));
  }
  if (report.totalNumOfAskedQuestions != asked || report.totalNumOfCorrectAnswers != right)
    Breach("the report's totals are " + std::to_string(report.totalNumOfCorrectAnswers) + " right of " +
           std::to_string(report.totalNumOfAskedQuestions) + "; the bots answered " + std::to_string(right) +
           " right of " + std::to_string(asked));
}

void RoomTable::Leave(int player) {
  if (Left(player)) return;
  if (setup.faults.losesNetwork) {
    devices->NetworkOf(player).Cut();
    left[static_cast<size_t>(player)] = true;
    return;
  }
  Node* leave = devices->Find(player, "leaveTxt");
  if (!leave || !devices->Tap(player, *leave)) return;
  left[static_cast<size_t>(player)] = true;
}

void RoomTable::ApplyFaults(double now) {
  const TableFaults& faults = setup.faults;
  const double into = now - matchStart;
  if (faults.leaver >= 0 && !Left(faults.leaver)) {
    const bool due = faults.leaveAfterFinish ? outcome.firstFinisher >= 0 : into >= faults.leaveAfterSeconds;
    if (due) Leave(faults.leaver);
  }
  if (faults.cutter >= 0 && !cutDone && into >= faults.cutAfterSeconds && !Left(faults.cutter)) {
    cutDone = true;
    devices->NetworkOf(faults.cutter).CutSockets("");
  }
  if (faults.restartAfterSeconds >= 0 && !restartDone && into >= faults.restartAfterSeconds) {
    restartDone = true;
    devices->Server().Restart(faults.restartDownSeconds);
  }
  if (faults.fullDisk >= 0 && !diskFilled && into >= faults.fullDiskAfterSeconds) {
    diskFilled = true;
    devices->SetDiskFull(faults.fullDisk, true);
  }
  if (setup.sabotage && into >= setup.sabotageAfterSeconds) {
    setup.sabotage(*devices);
    setup.sabotage = nullptr;
  }
}

TableOutcome RoomTable::PlayMatch() {
  long long progress = Progress();
  double progressAt = devices->Server().Now();
  int frame = 0;
  while (true) {
    devices->Play(kFrame);
    const double now = devices->Server().Now();
    for (int player = 0; player < setup.players; ++player)
      if (!Left(player)) Act(player);
    ApplyFaults(now);
    if (outcome.firstFinisher < 0)
      for (int player = 0; player < setup.players; ++player)
        if (!Left(player) && OwnGameOver(player)) outcome.firstFinisher = player;
    if (++frame % kChecksEvery != 0) continue;
    CheckRules();
    if (AllSeeTheEnd()) {
      outcome.finished = true;
      for (int player = 0; player < setup.players; ++player)
        if (!Left(player) && !SeesEndPanel(player)) outcome.cutOff += 1;
      break;
    }
    const long long nowProgress = Progress();
    if (nowProgress != progress) {
      progress = nowProgress;
      progressAt = now;
    }
    if (now - progressAt > setup.stallSeconds || now - matchStart > setup.maxMatchSeconds) {
      outcome.stalls += 1;
      Breach(
          (now - progressAt > setup.stallSeconds
               ? "play stopped: nothing has happened for " + std::to_string(static_cast<int>(now - progressAt)) + " s"
               : "the game is still on after " + std::to_string(static_cast<int>(now - matchStart)) + " s") +
          StallState());
      break;
    }
  }
  Ended();
  if (outcome.finished) {
    SettleReport();
    ReportSettled();
  }
  outcome.simulatedSeconds = devices->Server().Now();
  return outcome;
}

}  // namespace flickwell::support
