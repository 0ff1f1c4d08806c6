#include "support/carrom_table.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "match/client_manager.h"
#include "match/disc_sync.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/shot_rules.h"
#include "match/turn_manager.h"
#include "platform/body.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/net_view.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/ui/interface.h"
#include "quiz/learning_records.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/quiz_mngr.h"
#include "support/first_start.h"

namespace flickwell::support {

namespace {
constexpr double kFrame = SimulatedDevices::kFrameSeconds;
constexpr std::uint64_t kNewPlayersEvery = 10;  // seeds
constexpr const char* kContentRoot = "FlickwellUpdateData";
constexpr const char* kSettingsFile = "settings.json";
constexpr double kDisagreementGrace = 3;  // seconds of quiet in which the devices may still differ
constexpr double kReportWait = 20;        // seconds after the end panels for the report to arrive
constexpr double kDuplicateWatch = 5;     // and then for a second one to show itself
constexpr float kSamePlace = 1e-4f;       // units
constexpr int kChecksEvery = 6;           // frames
constexpr double kTurnClockSeconds = 30;  // a turn's clock, which a right answer starts again
constexpr int kMenPerColour = 5;
constexpr double kOneTripLate = 1;      // seconds: longer than any link's delay, there and back
constexpr float kPocketCorner = 5.58f;  // units from the centre, on both axes
constexpr float kPocketReach = 0.6f;    // a little past where a pocket catches a disc
constexpr size_t kLinesKept = 12;       // of the log, with each breach
constexpr const char* kReportPath = "/api/v1/session_result";
constexpr double kLobbyWait = 40;        // seconds for a device to get back to the lobby
constexpr double kReconnectEvery = 3;    // seconds between taps on the reconnect button
constexpr double kLateReportWait = 240;  // for a kept report: a stalled post's time-out and the next look-up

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
void Returning(Device&) {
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

}  // namespace

CarromTable::CarromTable(TableSetup setupIn) : setup(std::move(setupIn)) {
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
  // match on its own as it played in a run.
  newPlayers = setup.seed % kNewPlayersEvery == 0;
  if (!newPlayers && (StoredContent().empty() || StoredContentDocument() != setup.campaignsDocument))
    PrepareStoredContent();
  devices = std::make_unique<SimulatedDevices>(setup.players, setup.seed, newPlayers ? nullptr : Returning,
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
  for (int player = 0; player < setup.players; ++player) {
    BotStyle style;
    bots.push_back(
        std::make_unique<CarromBot>(*devices, player, setup.seed * 7919 + static_cast<uint64_t>(player), style));
  }
  left.assign(static_cast<size_t>(setup.players), false);
  lastTurn.assign(static_cast<size_t>(setup.players), 0);
  rightSeen.assign(static_cast<size_t>(setup.players), 0);
  shotsAtRight.assign(static_cast<size_t>(setup.players), 0);
  rightAt.assign(static_cast<size_t>(setup.players), -1);
  tooManySince.assign(static_cast<size_t>(setup.players), -1);
}

CarromTable::~CarromTable() {
  // Everything the devices logged, a meeting that failed too, to read a breach by.
  if (const char* dump = std::getenv("FLICKWELL_TABLE_LOG")) {
    std::ofstream out(dump);
    for (const LogLine& line : devices->Lines()) out << line.channel << ": " << line.message << "\n";
  }
  devices.reset();
  web.reset();
  std::filesystem::remove_all(folder);
}

bool CarromTable::Meet() {
  devices->Play(kSplashSeconds);
  // The quiz draws its questions and greetings from the match's seed, so that a seed replays its match.
  for (int player = 0; player < setup.players; ++player)
    devices->On(player, [&] {
      const std::uint64_t seed = setup.seed * 7919 + static_cast<std::uint64_t>(player) + 1;
      if (auto* quiz = quiz::QuizMngr::Instance.Get()) quiz->random = Random(seed);
      if (auto* streaks = devices->At(player).FindComponent<quiz::PlayerAnswersOngoingStatistics>())
        streaks->random = Random(seed + 1);
    });
  for (int player = 0; player < setup.players; ++player)
    if (!TakeTheContent(*devices, player)) {
      Breach("player " + std::to_string(player + 1) + " did not get past the content download");
      return false;
    }
  for (int player = 0; player < setup.players; ++player)
    if (!bots[player]->Register(Name(player))) {
      Breach("player " + std::to_string(player + 1) + " could not register");
      return false;
    }
  return GatherAndStart("Table " + std::to_string(setup.seed), false);
}

bool CarromTable::MeetAgain() {
  GoBackToTheLobby();
  if (outcome.breaches > 0) return false;
  reportsBefore = web->Reports().Bodies().size();
  setup.faults = {};
  devices->Server().webFault = nullptr;
  left.assign(left.size(), false);
  outcome = {};
  reportPosts = 0;
  cutDone = restartDone = diskFilled = false;
  disagreeingSince = -1;
  lastDisagreement.clear();
  lastTurn.assign(lastTurn.size(), 0);
  rightSeen.assign(rightSeen.size(), 0);
  shotsAtRight.assign(shotsAtRight.size(), 0);
  rightAt.assign(rightAt.size(), -1);
  tooManySince.assign(tooManySince.size(), -1);
  for (int player = 0; player < setup.players; ++player) {
    devices->On(player, [&] {
      const std::uint64_t seed = setup.seed * 7919 + static_cast<std::uint64_t>(player) + 1 + reportsBefore * 131;
      if (auto* quiz = quiz::QuizMngr::Instance.Get()) quiz->random = Random(seed);
      if (auto* streaks = devices->At(player).FindComponent<quiz::PlayerAnswersOngoingStatistics>())
        streaks->random = Random(seed + 1);
    });
    bots[player] = std::make_unique<CarromBot>(*devices, player,
                                               setup.seed * 7919 + static_cast<uint64_t>(player) + reportsBefore * 131);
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
    if (!taken && !bots[player]->Register(Name(player))) {
      Breach("player " + std::to_string(player + 1) + " could not register again");
      return false;
    }
  }
  return GatherAndStart("Table " + std::to_string(setup.seed) + " again " + std::to_string(reportsBefore), true);
}

bool CarromTable::GatherAndStart(const std::string& room, bool again) {
  const std::string once = again ? " again" : "";
  if (!bots[0]->Host(room, setup.players)) {
    Breach("the host could not make its room" + once);
    return false;
  }
  for (int player = 1; player < setup.players; ++player)
    if (!bots[player]->Join(room)) {
      Breach("player " + std::to_string(player + 1) + " could not join" + once);
      return false;
    }
  devices->Play(1);
  if (!bots[0]->StartMatch()) {
    Breach(again ? "the host could not start the next match" : "the host could not start the match");
    return false;
  }
  const bool standing = devices->PlayUntil(
      [&] {
        for (int player = 0; player < setup.players; ++player)
          if (!InMatch(player)) return false;
        return true;
      },
      20);
  if (!standing)
    Breach(again ? "the next match did not come up on every device"
                 : "the match scene did not come up on every device");
  matchStart = devices->Server().Now();
  return standing;
}

// One device's first start, to keep what it downloads for the players who have played before.
void CarromTable::PrepareStoredContent() {
  SimulatedDevices first(1, 0);
  first.Server().AttachWebApi(web.get());
  first.Play(kSplashSeconds);
  if (TakeTheContent(first, 0)) KeepStoredContent(first.At(0), setup.campaignsDocument);
}

void CarromTable::Breach(const std::string& what) {
  outcome.breaches += 1;
  outcome.notes.push_back("at " + std::to_string(devices->Server().Now()) + " s: " + what);
  // What the devices said last, to read the breach by.
  const auto& lines = devices->Lines();
  for (size_t i = lines.size() > kLinesKept ? lines.size() - kLinesKept : 0; i < lines.size(); ++i)
    outcome.notes.push_back("  " + lines[i].channel + ": " + lines[i].message);
}

bool CarromTable::InMatch(int player) {
  return devices->On(player, [] { return match::GameManager::Get() != nullptr; });
}

bool CarromTable::Left(int player) const { return left[static_cast<size_t>(player)]; }

bool CarromTable::AllSeeTheEnd() {
  for (int player = 0; player < setup.players; ++player)
    if (!Left(player) && !bots[player]->SeesEndPanel() && !SeesWayBack(player)) return false;
  return true;
}

// The message of a lost connection, with its button back to the lobby where a finger can press it: in
// the match, or on the lobby's screens.
Node* CarromTable::WayBack(int player) {
  Node* canvas = devices->Find(player, "MatchCanvas");
  Node* ok = canvas ? canvas->FindChild("Column/ConnectionLostPanel/Holder/Card/okTxt") : nullptr;
  Node* popup = devices->Find(player, "DisconnectedPopup");
  Node* reconnect = popup ? popup->FindChild("Holder/Card/reconnectTxt") : nullptr;
  for (Node* button : {ok, reconnect}) {
    const bool pressable = button && devices->On(player, [&] {
      if (!button->ActiveInHierarchy()) return false;
      ui::Interface& screen = devices->InterfaceOf(player);
      screen.Layout();
      ui::Graphic* hit = screen.HitTest(screen.PixelCentre(*button));
      for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
        if (up == button) return true;
      return false;
    });
    if (pressable) return button;
  }
  return nullptr;
}

bool CarromTable::SeesWayBack(int player) { return WayBack(player) != nullptr; }

// Out of the room, as a device is once its connection is gone: what it shows no longer has to agree.
bool CarromTable::OutOfTheRoom(int player) {
  return Left(player) || !devices->On(player, [] { return RoomLink::Client().InRoom(); });
}

// A sender with its post under way or its report held, or a report stored to be sent again.
bool CarromTable::ReportPending() {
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

bool CarromTable::ReportOwed() const {
  for (const LogLine& line : devices->Lines())
    if (line.message == "POSTING REPORT") return true;
  return false;
}

// Every device still there takes the way back that its screen offers: the end panel's button, or the
// reconnect button of a lost connection, pressed again while the server can't be reached.
void CarromTable::GoBackToTheLobby() {
  std::vector<int> going;
  for (int player = 0; player < setup.players; ++player)
    if (!Left(player)) going.push_back(player);
  std::vector<double> lastTap(static_cast<size_t>(setup.players), -kReconnectEvery);
  auto inLobby = [&](int player) {
    return devices->On(player, [&] {
      Node* form = devices->At(player).Find("RegistrationCanvas");
      return form && form->ActiveInHierarchy() && RoomLink::Client().IsConnectedAndReady() &&
             match::GameManager::Get() == nullptr;
    });
  };
  const double start = devices->Server().Now();
  while (devices->Server().Now() - start < kLobbyWait) {
    bool all = true;
    for (int player : going) {
      if (inLobby(player)) continue;
      all = false;
      const double now = devices->Server().Now();
      if (now - lastTap[static_cast<size_t>(player)] < kReconnectEvery) continue;
      if (bots[player]->SeesEndPanel()) {
        Node* again = devices->Find(player, "MatchCanvas");
        again = again ? again->FindChild("Column/GameOverPanel/Holder/Card/playAgainTxt") : nullptr;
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

// One report for a finished match reaches the server, at once or, when the post failed, later from the
// device's stored reports once it is back in the lobby; the server never holds two for one match.
void CarromTable::SettleReport() {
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

long long CarromTable::Progress() {
  long long progress = outcome.turnChanges;
  for (const auto& bot : bots) progress += bot->Counts().shots + bot->Counts().asked;
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player)) continue;
    progress += devices->On(player, [] {
      auto* relay = match::ClientManager::Instance.Get();
      return relay ? static_cast<long long>(relay->winPlayerFinishList.playerData.size()) : 0LL;
    });
  }
  return progress;
}

std::vector<CarromTable::DiscSeen> CarromTable::DiscsOn(int player) {
  return devices->On(player, [&] {
    std::vector<DiscSeen> discs;
    for (match::DiscSync* disc : devices->At(player).FindComponents<match::DiscSync>()) {
      Node& node = disc->GetNode();
      const auto* view = node.Get<NetworkView>();
      if (node.IsDestroying() || !view) continue;
      discs.push_back({view->viewId, node.tag, node.WorldPosition()});
    }
    std::sort(discs.begin(), discs.end(), [](const DiscSeen& a, const DiscSeen& b) { return a.viewId < b.viewId; });
    return discs;
  });
}

// A disc near a pocket's centre is on its way in and off the board: a man put back may already lie on a
// spot while the one potted is still seen sliding.
namespace {
bool InAPocket(Vec2 at) {
  return std::fabs(std::fabs(at.x) - kPocketCorner) < kPocketReach &&
         std::fabs(std::fabs(at.y) - kPocketCorner) < kPocketReach;
}
}  // namespace

// Another device sees the board one trip late: a man put back may show up there just before the one
// potted with the same shot has reached its pocket. A sixth man that stays is the breach.
void CarromTable::CheckBoardRules() {
  const double now = devices->Server().Now();
  for (int player = 0; player < setup.players; ++player) {
    double& since = tooManySince[static_cast<size_t>(player)];
    if (OutOfTheRoom(player) || !InMatch(player)) continue;
    std::map<std::string, int> count;
    for (const DiscSeen& disc : DiscsOn(player))
      if (!InAPocket(disc.position)) count[disc.tag] += 1;
    const bool tooMany = count[match::kWhiteTag] > kMenPerColour || count[match::kBlackTag] > kMenPerColour ||
                         count[match::kQueenTag] > 1;
    if (!tooMany) {
      since = -1;
      continue;
    }
    if (since < 0) since = now;
    if (now - since < kOneTripLate) continue;
    since = -1;
    Breach("player " + std::to_string(player + 1) + " sees " + std::to_string(count[match::kWhiteTag]) +
           " white men, " + std::to_string(count[match::kBlackTag]) + " black and " +
           std::to_string(count[match::kQueenTag]) + " queens");
  }
}

// A quiet moment: every device is on the same turn, none is changing it, the shooter's discs have
// stopped and been judged, and every other device shows each disc at the owner's resting pose. Then
// all of them must see the same discs in the same places.
void CarromTable::CheckAgreement() {
  const double now = devices->Server().Now();
  struct Look {
    bool inMatch = false;
    int turn = 0;
    int me = 0;
    bool changing = false;
    bool busy = false;
    bool followersResting = true;
  };
  std::vector<Look> looks;
  int shooter = -1;
  for (int player = 0; player < setup.players; ++player) {
    if (OutOfTheRoom(player)) continue;
    Look look = devices->On(player, [&] {
      Look seen;
      match::GameManager* game = match::GameManager::Get();
      if (!game) return seen;
      seen.inMatch = true;
      seen.turn = match::TurnManager::CurrentTurnID();
      seen.me = match::MatchPartners::Current().PlayerID();
      seen.changing = game->Gate().ChangePending();
      seen.busy = game->ShotInFlight() || !Bodies::World(devices->At(player)).AllAtRest();
      for (match::DiscSync* disc : devices->At(player).FindComponents<match::DiscSync>()) {
        const Body* body = disc->GetNode().Get<Body>();
        if (body && body->followRemote && !disc->ShowsRestingPose()) seen.followersResting = false;
      }
      return seen;
    });
    if (!look.inMatch) return;
    if (look.turn != lastTurn[static_cast<size_t>(player)]) {
      lastTurn[static_cast<size_t>(player)] = look.turn;
      if (player == 0) outcome.turnChanges += 1;
    }
    if (look.turn != 0 && look.me == look.turn) shooter = player;
    looks.push_back(look);
  }
  bool quiet = shooter >= 0;
  for (const Look& look : looks)
    quiet = quiet && look.turn == looks.front().turn && !look.changing && !look.busy && look.followersResting;
  // A disagreement counts when it lasts through one quiet stretch: a pose still on its way ends one.
  if (!quiet) {
    disagreeingSince = -1;
    return;
  }

  std::string disagreement;
  const std::vector<DiscSeen> truth = DiscsOn(shooter);
  for (int player = 0; player < setup.players && disagreement.empty(); ++player) {
    if (OutOfTheRoom(player) || player == shooter) continue;
    const std::vector<DiscSeen> seen = DiscsOn(player);
    if (seen.size() != truth.size()) {
      disagreement = "player " + std::to_string(player + 1) + " sees " + std::to_string(seen.size()) +
                     " discs, the shooter " + std::to_string(truth.size());
      break;
    }
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].viewId != truth[i].viewId || Distance(seen[i].position, truth[i].position) > kSamePlace) {
        disagreement = "player " + std::to_string(player + 1) + " has disc " + std::to_string(seen[i].viewId) +
                       " at (" + std::to_string(seen[i].position.x) + ", " + std::to_string(seen[i].position.y) +
                       "), the shooter at (" + std::to_string(truth[i].position.x) + ", " +
                       std::to_string(truth[i].position.y) + ")";
        break;
      }
  }
  if (disagreement.empty()) {
    disagreeingSince = -1;
    return;
  }
  if (disagreeingSince < 0) disagreeingSince = now;
  lastDisagreement = disagreement;
  // A stalled link may hold a pose back for as long as its stall lasts, on the way up and again on the way
  // down.
  const TableFaults& faults = setup.faults;
  const double grace = std::max(
      kDisagreementGrace,
      faults.delays.spikeShare > 0 ? 2 * (faults.delays.maxSeconds + faults.delays.spikeMaxSeconds) + kOneTripLate : 0);
  if (now - disagreeingSince > grace) {
    outcome.desyncs += 1;
    Breach("the devices disagree: " + disagreement);
    disagreeingSince = -1;
  }
}

// A right answer lets the player shoot: its turn passes only by a shot, or by the clock that starts
// again once the panel has closed.
void CarromTable::CheckRightAnswersKeepTheTurn() {
  const double now = devices->Server().Now();
  for (int player = 0; player < setup.players && player < 2; ++player) {
    if (OutOfTheRoom(player)) continue;
    const size_t p = static_cast<size_t>(player);
    const CarromBot::Tally& counts = bots[p]->Counts();
    const int turn = devices->On(player, [] { return match::TurnManager::CurrentTurnID(); });
    if (counts.right != rightSeen[p]) {
      rightSeen[p] = counts.right;
      if (turn == player + 1) rightAt[p] = now, shotsAtRight[p] = counts.shots;
    }
    if (rightAt[p] < 0 || turn == player + 1) continue;
    if (counts.shots == shotsAtRight[p] && now - rightAt[p] < kTurnClockSeconds)
      Breach("player " + std::to_string(player + 1) + "'s turn passed " +
             std::to_string(static_cast<int>(now - rightAt[p])) + " s after a right answer, with no shot");
    rightAt[p] = -1;
  }
}

void CarromTable::Leave(int player) {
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

TableOutcome CarromTable::PlayMatch() {
  long long progress = Progress();
  double progressAt = devices->Server().Now();
  int frame = 0;
  const TableFaults& faults = setup.faults;
  while (true) {
    devices->Play(kFrame);
    const double now = devices->Server().Now();
    for (auto& bot : bots)
      if (!Left(bot->Player())) bot->Act();
    if (faults.leaver >= 0 && !Left(faults.leaver)) {
      const bool due =
          faults.leaveAfterFinish ? outcome.firstFinisher >= 0 : now - matchStart >= faults.leaveAfterSeconds;
      if (due) Leave(faults.leaver);
    }
    if (faults.cutter >= 0 && !cutDone && now - matchStart >= faults.cutAfterSeconds && !Left(faults.cutter)) {
      cutDone = true;
      devices->NetworkOf(faults.cutter).CutSockets("");
    }
    if (faults.restartAfterSeconds >= 0 && !restartDone && now - matchStart >= faults.restartAfterSeconds) {
      restartDone = true;
      devices->Server().Restart(faults.restartDownSeconds);
    }
    if (faults.fullDisk >= 0 && !diskFilled && now - matchStart >= faults.fullDiskAfterSeconds) {
      diskFilled = true;
      devices->SetDiskFull(faults.fullDisk, true);
    }
    if (setup.sabotage && now - matchStart >= setup.sabotageAfterSeconds) {
      setup.sabotage(*devices);
      setup.sabotage = nullptr;
    }
    if (outcome.firstFinisher < 0)
      for (int player = 0; player < setup.players; ++player)
        if (!Left(player) && devices->On(player, [] {
              match::GameManager* game = match::GameManager::Get();
              return game && game->isMyGameOver;
            }))
          outcome.firstFinisher = player;
    if (++frame % kChecksEvery != 0) continue;
    CheckBoardRules();
    CheckRightAnswersKeepTheTurn();
    CheckAgreement();
    if (AllSeeTheEnd()) {
      outcome.finished = true;
      for (int player = 0; player < setup.players; ++player)
        if (!Left(player) && !bots[player]->SeesEndPanel()) outcome.cutOff += 1;
      break;
    }
    const long long nowProgress = Progress();
    if (nowProgress != progress) {
      progress = nowProgress;
      progressAt = now;
    }
    if (now - progressAt > setup.stallSeconds || now - matchStart > setup.maxMatchSeconds) {
      outcome.stalls += 1;
      Breach("play stopped: nothing has happened for " + std::to_string(static_cast<int>(now - progressAt)) + " s" +
             (lastDisagreement.empty() ? std::string() : "; last disagreement: " + lastDisagreement));
      break;
    }
  }
  for (auto& bot : bots) outcome.shots += bot->Counts().shots;
  if (outcome.finished) SettleReport();
  outcome.simulatedSeconds = devices->Server().Now();
  return outcome;
}

void CarromTable::CheckReportFigures() {
  if (outcome.reports.size() != 1) {
    Breach("the server stored " + std::to_string(outcome.reports.size()) + " reports of one post");
    return;
  }
  // A player who left, or whose connection went, took its answers along.
  if (setup.faults.leaver >= 0 || outcome.cutOff > 0 || setup.faults.cutter >= 0) return;
  quiz::GeneralStatReport report;
  std::string error;
  if (!ReadJson(outcome.reports[0], report, &error)) {
    Breach("the report does not read: " + error);
    return;
  }
  int asked = 0, right = 0;
  for (const auto& bot : bots) {
    asked += bot->Counts().asked;
    right += bot->Counts().right;
    const std::string email = Email(bot->Player());
    auto player = std::find_if(report.users.begin(), report.users.end(), [&](const quiz::UserStatReport& row) {
      return row.email && ToUtf8(*row.email) == email;
    });
    if (player == report.users.end()) {
      Breach("the report has no line for " + email);
      continue;
    }
    if (player->numOfAskedQuestions != bot->Counts().asked || player->numOfCorrectAnswers != bot->Counts().right)
      Breach("the report gives " + email + " " + std::to_string(player->numOfCorrectAnswers) + " right of " +
             std::to_string(player->numOfAskedQuestions) + "; the bot answered " + std::to_string(bot->Counts().right) +
             " right of " + std::to_string(bot->Counts().asked));
  }
  if (report.totalNumOfAskedQuestions != asked || report.totalNumOfCorrectAnswers != right)
    Breach("the report's totals are " + std::to_string(report.totalNumOfCorrectAnswers) + " right of " +
           std::to_string(report.totalNumOfAskedQuestions) + "; the bots answered " + std::to_string(right) +
           " right of " + std::to_string(asked));
}

}  // namespace flickwell::support
