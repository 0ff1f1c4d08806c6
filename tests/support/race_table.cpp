#include "support/race_table.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "match/player_turn_timer.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/interface.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/quiz_mngr.h"
#include "scenes/race_scenes.h"
#include "support/first_start.h"

namespace flickwell::support {

namespace {
constexpr double kFrame = SimulatedDevices::kFrameSeconds;
constexpr double kQuietSeconds = 1.5;  // the same turn and still pins everywhere
constexpr double kDisagreementGrace = 3;
constexpr double kReportWait = 20;
constexpr double kDuplicateWatch = 5;
constexpr int kChecksEvery = 6;  // frames
constexpr const char* kReportPath = "/api/v1/session_result";

constexpr const char* kContentRoot = "FlickwellUpdateData";
constexpr const char* kSettingsFile = "settings.json";

// What a first start downloaded, kept for the players of later races, who have played before.
std::string& StoredContent() {
  static std::string folder;
  return folder;
}

void KeepStoredContent(Device& device) {
  namespace fs = std::filesystem;
  std::string data;
  device.Run([&] {
    Prefs::Save();
    data = Prefs::DataFolder();
  });
  const fs::path kept = fs::temp_directory_path() / ("flickwell-race-content-" + std::to_string(getpid()));
  std::error_code ignored;
  fs::remove_all(kept, ignored);
  fs::create_directories(kept, ignored);
  fs::copy(fs::path(data) / kContentRoot, kept / kContentRoot, fs::copy_options::recursive, ignored);
  fs::copy(fs::path(data) / kSettingsFile, kept / kSettingsFile, ignored);
  if (!ignored) StoredContent() = kept.string();
}

// A device that has played before: the kept content is in its folder and its settings select it.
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

std::string Name(int player) {
  static const char* const names[] = {"Ana", "Boris", "Chen", "Dara"};
  return names[player % 4];
}
}  // namespace

RaceTable::RaceTable(RaceSetup setupIn) : setup(std::move(setupIn)) {
  namespace fs = std::filesystem;
  static int tables = 0;
  folder = (fs::temp_directory_path() / ("flickwell-race-" + std::to_string(getpid()) + "-" + std::to_string(++tables)))
               .string();
  fs::remove_all(folder);
  // The server publishes a copy of the sample content, which every device downloads at its first start.
  const fs::path content = fs::path(folder) / "content";
  fs::create_directories(content);
  fs::create_directories(fs::path(folder) / "data");
  const fs::path sample = fs::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(sample, ignored))
    fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive, ignored);
  web = std::make_unique<server::WebApi>(
      server::WebApiSettings{.contentFolder = fs::path(folder) / "content", .dataFolder = fs::path(folder) / "data"});
  // The first race of a run downloads the content once; its players, and all later ones, have it already.
  if (StoredContent().empty()) {
    SimulatedDevices first(1, 0);
    first.Server().AttachWebApi(web.get());
    first.Play(kSplashSeconds);
    if (TakeTheContent(first, 0)) KeepStoredContent(first.At(0));
  }
  const bool stored = !StoredContent().empty();
  devices = std::make_unique<SimulatedDevices>(
      setup.players, setup.seed,
      [stored](Device& device) {
        if (stored) Returning();
        scenes::UseRaceWiring(device);
      },
      setup.delays);
  devices->Server().AttachWebApi(web.get());
  devices->Server().onWebRequest = [this](const server::WebRequest& request) {
    if (request.method == "POST" && request.target.rfind(kReportPath, 0) == 0) reportPosts += 1;
  };
  for (int player = 0; player < setup.players; ++player) {
    const std::uint64_t seed = setup.seed * 7919 + static_cast<std::uint64_t>(player);
    greeters.push_back(std::make_unique<CarromBot>(*devices, player, seed));
    racers.push_back(std::make_unique<RaceBot>(*devices, player, seed + 1, setup.racer));
  }
  left.assign(static_cast<size_t>(setup.players), false);
}

RaceTable::~RaceTable() {
  devices.reset();
  web.reset();
  std::filesystem::remove_all(folder);
}

void RaceTable::Breach(const std::string& what) {
  outcome.breaches += 1;
  outcome.notes.push_back("at " + std::to_string(devices->Server().Now()) + " s: " + what);
  const auto& lines = devices->Lines();
  for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
    outcome.notes.push_back("  " + lines[i].channel + ": " + lines[i].message);
}

bool RaceTable::Meet() {
  devices->Play(kSplashSeconds);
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
    if (!greeters[player]->Register(Name(player))) {
      Breach("player " + std::to_string(player + 1) + " could not register");
      return false;
    }
  const std::string room = "Race " + std::to_string(setup.seed);
  if (!greeters[0]->Host(room, setup.players)) {
    Breach("the host could not make its room");
    return false;
  }
  for (int player = 1; player < setup.players; ++player)
    if (!greeters[player]->Join(room)) {
      Breach("player " + std::to_string(player + 1) + " could not join");
      return false;
    }
  devices->Play(1);
  if (!greeters[0]->StartMatch()) {
    Breach("the host could not start the race");
    return false;
  }
  const bool standing = devices->PlayUntil(
      [&] {
        for (auto& racer : racers)
          if (!racer->SeesBoard()) return false;
        return true;
      },
      20);
  if (!standing) Breach("the race board did not come up on every device");
  // Each device seeds its die from the race's seed too.
  for (int player = 0; player < setup.players; ++player)
    devices->On(player, [&] {
      if (legacy::Game* board = legacy::Game::instance.Get())
        board->random = Random(setup.seed * 104729 + static_cast<std::uint64_t>(player));
    });
  raceStart = devices->Server().Now();
  return standing;
}

RaceTable::Seen RaceTable::Look(int player) {
  return devices->On(player, [] {
    Seen seen;
    legacy::Game* board = legacy::Game::instance.Get();
    if (!board || !board->GetNode().ActiveInHierarchy() || !board->manager) return seen;
    seen.onBoard = true;
    seen.turn = board->manager->playerTurnID;
    seen.present = board->Present();
    for (int colour = 0; colour < 4; ++colour)
      for (int pin = 0; pin < 4; ++pin) seen.positions[colour][pin] = board->pp[colour][pin];
    return seen;
  });
}

// A quiet moment: every device still in the race has held the same turn, with every pin where it was,
// for a while. Then they must agree on every pin of every colour on the board.
void RaceTable::CheckAgreement() {
  const double now = devices->Server().Now();
  std::vector<Seen> seen;
  std::string signature;
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player)) continue;
    Seen look = Look(player);
    if (!look.onBoard) return;
    signature += std::to_string(look.turn) + ":";
    for (const auto& colour : look.positions)
      for (int position : colour) signature += std::to_string(position) + ",";
    signature += "|";
    seen.push_back(look);
  }
  if (signature != lastSignature) {
    lastSignature = signature;
    quietSince = now;
    return;
  }
  if (now - quietSince < kQuietSeconds) return;
  std::string disagreement;
  for (size_t i = 1; i < seen.size() && disagreement.empty(); ++i) {
    if (seen[i].turn != seen[0].turn) disagreement = "the turn";
    for (int colour = 0; colour < 4 && disagreement.empty(); ++colour)
      for (int pin = 0; pin < 4; ++pin)
        if (seen[0].present[colour] && seen[i].positions[colour][pin] != seen[0].positions[colour][pin]) {
          disagreement = "pin " + std::to_string(pin) + " of colour " + std::to_string(colour) + ": " +
                         std::to_string(seen[0].positions[colour][pin]) + " against " +
                         std::to_string(seen[i].positions[colour][pin]);
          break;
        }
  }
  if (disagreement.empty()) {
    disagreeingSince = -1;
    return;
  }
  if (disagreeingSince < 0) disagreeingSince = now;
  if (now - disagreeingSince < kDisagreementGrace) return;
  disagreeingSince = -1;
  outcome.desyncs += 1;
  Breach("the devices disagree on " + disagreement);
}

long long RaceTable::Progress() {
  long long progress = 0;
  // A turn that runs out is play going on too: a run of idle turns is no stall.
  for (const auto& racer : racers)
    progress += racer->Counts().rolls + racer->Counts().moves + racer->Counts().asked + racer->Counts().turns;
  return progress;
}

RaceOutcome RaceTable::PlayRace() {
  long long progress = Progress();
  double progressAt = devices->Server().Now();
  int frame = 0;
  while (true) {
    devices->Play(kFrame);
    const double now = devices->Server().Now();
    for (int player = 0; player < setup.players; ++player)
      if (!Left(player)) racers[player]->Act();
    if (setup.leaver >= 0 && !Left(setup.leaver) && now - raceStart >= setup.leaveAfterSeconds) {
      Node* leave = devices->Find(setup.leaver, "leaveTxt");
      if (leave && devices->Tap(setup.leaver, *leave)) left[static_cast<size_t>(setup.leaver)] = true;
    }
    if (++frame % kChecksEvery != 0) continue;
    CheckAgreement();
    bool all = true;
    for (int player = 0; player < setup.players; ++player)
      if (!Left(player) && !racers[player]->SeesEndPanel()) all = false;
    if (all) {
      outcome.finished = true;
      break;
    }
    const long long nowProgress = Progress();
    if (nowProgress != progress) {
      progress = nowProgress;
      progressAt = now;
    }
    if (now - progressAt > setup.stallSeconds || now - raceStart > setup.maxRaceSeconds) {
      outcome.stalls += 1;
      std::string state;
      for (int player = 0; player < setup.players; ++player)
        state += devices->On(player, [player] {
          legacy::Game* board = legacy::Game::instance.Get();
          if (!board || !board->manager) return std::string("; no board");
          quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
          return "; player " + std::to_string(player + 1) + " turn " + std::to_string(board->manager->playerTurnID) +
                 (board->canBounceDice ? " may roll" : "") + (board->verif ? " may choose" : "") +
                 (board->questionOpen ? " answering" : "") +
                 (quiz && quiz->quizCanvas && quiz->quizCanvas->ActiveInHierarchy() ? " quiz shown" : "") +
                 (board->manager->player && board->manager->player->buttonBounceDice &&
                          board->manager->player->buttonBounceDice->Interactable()
                      ? " button on"
                      : "") +
                 (match::PlayerTurnTimer::Instance && match::PlayerTurnTimer::Instance->IsRunning()
                      ? " clock " + std::to_string(match::PlayerTurnTimer::Instance->remainingTime)
                      : " clock stopped");
        });
      Breach(
          (now - progressAt > setup.stallSeconds
               ? "play stopped: nothing has happened for " + std::to_string(static_cast<int>(now - progressAt)) + " s"
               : "the race is still on after " + std::to_string(static_cast<int>(now - raceStart)) + " s") +
          state);
      break;
    }
  }
  for (const auto& racer : racers) {
    outcome.rolls += racer->Counts().rolls;
    outcome.moves += racer->Counts().moves;
  }
  for (const LogLine& line : devices->Lines())
    if (line.message.rfind("Sending Kill Message", 0) == 0) outcome.captures += 1;
  if (outcome.finished) {
    devices->PlayUntil([&] { return reportPosts > 0; }, kReportWait);
    devices->Play(kDuplicateWatch);
    if (reportPosts == 0) {
      outcome.lostReports += 1;
      Breach("no report reached the server");
    } else if (reportPosts > 1) {
      outcome.duplicateReports += reportPosts - 1;
      Breach(std::to_string(reportPosts) + " reports reached the server");
    }
    outcome.reports = web->Reports().Bodies();
  }
  outcome.simulatedSeconds = devices->Server().Now();
  if (const char* dump = std::getenv("FLICKWELL_TABLE_LOG")) {
    std::ofstream out(dump);
    for (const LogLine& line : devices->Lines()) out << line.channel << ": " << line.message << "\n";
  }
  return outcome;
}

}  // namespace flickwell::support
