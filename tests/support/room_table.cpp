#include "support/room_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "content/update_api_manager.h"
#include "lobby/host_join_room_manager.h"
#include "lobby/room_details.h"
#include "lobby/special_class.h"
#include "lobby/voice_chat_manager.h"
#include "lobby/voice_service_manager.h"
#include "platform/bidi.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "platform/voice.h"
#include "quiz/learning_records.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/quiz_mngr.h"
#include "shell/ui_text_holder.h"
#include "support/first_start.h"
#include "support/lobby_steps.h"
#include "support/shown_text.h"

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
constexpr double kLobbyWait = 40;               // seconds for a device to get back to the lobby
constexpr double kReconnectEvery = 3;           // seconds between taps on the reconnect button
constexpr double kLateReportWait = 240;         // for a kept report: a stalled post's time-out and the next look-up
constexpr double kDisagreementGrace = 3;        // seconds of quiet in which the devices may still differ
constexpr double kOneTripLate = 1;              // seconds: longer than any steady link's delay, there and back
constexpr double kEngagedWithin = 30;           // seconds: some device answers, may shoot or roll, or the game is over
constexpr int kVoiceTrips = 4;                  // the voice service's connect, login and join, and a spare
constexpr double kVoiceJoinWithin = 15;         // seconds for a device in a room to be in its voice channel
constexpr double kWayBackWithin = 30;           // seconds that a popup may stand with nothing to press
constexpr int kScreenChecksEvery = 30;          // frames
constexpr double kCoverPatience = 6;            // seconds at most that an explorer looks at a panel over its board
constexpr std::uint64_t kLeaversEvery = 8;      // exploring seeds: one in so many has a player leave
constexpr std::uint64_t kRestartersEvery = 12;  // and one in so many a player restart its game
constexpr double kPlannedWithin = 240;          // seconds into the game, for either
constexpr double kListedWithin = 6;             // seconds for a waiting room to show in a room list
constexpr double kShapedWithin = 6;             // seconds for an Arabic label to show its text shaped
constexpr double kAfterLeaving = 1.5;           // seconds for a device that left a room to be back in the lobby
constexpr std::uint64_t kTourSalt = 5171;
constexpr double kPanelGoes = 1;              // seconds for a closed panel to be gone from the screen
constexpr std::uint64_t kElsewhereEvery = 5;  // exploring seeds: one in so many meets in a room after its game

// A label's text shown shaped: the same as the shaped text, or that text wrapped into lines that a
// right-to-left reader takes from the top, each line's characters in display order, so that the lines
// read from the bottom up are the shaped text again. Blanks at the breaks go.
bool ShapedAlike(const Text& shown, const Text& shaped) {
  if (shown == shaped) return true;
  auto solid = [](const Text& text) {
    Text kept;
    for (char16_t unit : text)
      if (unit != u' ' && unit != u'\n') kept.push_back(unit);
    return kept;
  };
  Text bottomUp;
  size_t end = shown.size();
  while (true) {
    const size_t start = shown.rfind(u'\n', end == 0 ? 0 : end - 1);
    const size_t from = start == Text::npos ? 0 : start + 1;
    bottomUp += shown.substr(from, end - from);
    if (start == Text::npos || start == 0) break;
    end = start;
  }
  return solid(bottomUp) == solid(shaped);
}

// What the engine logs when a component, a routine, a callback or a scene failed: never what the game
// expects.
bool EngineFailure(const LogLine& line) {
  if (line.level != LogLevel::Error) return false;
  static const char* const starts[] = {"failure in ",         "routine of ",       "routine wait failed",
                                       "physics step failed", "building scene",    "input handling failed",
                                       "no template named ",  "there is no scene", "there is no template "};
  for (const char* start : starts)
    if (line.message.rfind(start, 0) == 0) return true;
  // A component's call: "<call> of <object> failed: <what>".
  return line.message.find(" failed: ") != std::string::npos && line.message.find(" of ") != std::string::npos;
}

std::uint64_t Mixed(std::uint64_t seed, std::uint64_t salt) {
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + salt;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  return x ^ (x >> 29);
}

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
  fingerBusy.assign(static_cast<size_t>(setup.players), false);
  wayBackMissingSince.assign(static_cast<size_t>(setup.players), -1);
  carriedTwice.assign(static_cast<size_t>(setup.players), "");
  micOpen.assign(static_cast<size_t>(setup.players), false);
  micPressesSeen.assign(static_cast<size_t>(setup.players), 0);
  micPresses.assign(static_cast<size_t>(setup.players), 0);
  micCounted.assign(static_cast<size_t>(setup.players), {});
  leavePresses.assign(static_cast<size_t>(setup.players), 0);
  leaveCounted.assign(static_cast<size_t>(setup.players), {});
  voiceAstraySince.assign(static_cast<size_t>(setup.players), -1);
  if (setup.explore) PlanExploring();
}

// An explorer at every device, and by the seed a player who leaves or restarts its game at a random moment.
void RoomTable::PlanExploring() {
  explorers.clear();
  const std::uint64_t salt = reportsBefore * 131;
  for (int player = 0; player < setup.players; ++player)
    explorers.push_back(std::make_unique<Explorer>(
        *devices, player, Mixed(setup.seed, salt + static_cast<std::uint64_t>(player) + 1), setup.exploreStyle));
  std::mt19937_64 plan(Mixed(setup.seed, salt + 977));
  auto unit = [&] { return static_cast<double>(plan() >> 11) * (1.0 / 9007199254740992.0); };
  auto anyone = [&] { return static_cast<int>(plan() % static_cast<std::uint64_t>(setup.players)); };
  if (setup.faults.leaver < 0 && plan() % kLeaversEvery == 0) {
    setup.faults.leaver = anyone();
    setup.faults.leaveAfterSeconds = unit() * kPlannedWithin;
  }
  restarter = -1;
  restarted = false;
  if (plan() % kRestartersEvery == 0) {
    restarter = anyone();
    restartAfterSeconds = unit() * kPlannedWithin;
  }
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
  quizSalt = salt;
  seededQuiz.assign(static_cast<size_t>(setup.players), {});
  for (int player = 0; player < setup.players; ++player)
    devices->On(player, [&] {
      const std::uint64_t seed = setup.seed * 7919 + static_cast<std::uint64_t>(player) + 1 + salt;
      if (auto* quiz = quiz::QuizMngr::Instance.Get()) {
        quiz->random = Random(seed);
        seededQuiz[static_cast<size_t>(player)] = {devices->Starts(player), quiz->Self<quiz::QuizMngr>()};
      }
      if (auto* streaks = devices->At(player).FindComponent<quiz::PlayerAnswersOngoingStatistics>())
        streaks->random = Random(seed + 1);
    });
}

// A quiz made after the seeding (its scene loaded again, the game restarted) would draw from the device's
// own entropy, and the seed would no longer replay the session.
void RoomTable::SeedNewQuizzes() {
  for (int player = 0; player < setup.players && static_cast<size_t>(player) < seededQuiz.size(); ++player)
    devices->On(player, [&] {
      auto* quiz = quiz::QuizMngr::Instance.Get();
      SeededQuiz& seeded = seededQuiz[static_cast<size_t>(player)];
      if (!quiz || (seeded.starts == devices->Starts(player) && seeded.quiz.Get() == quiz)) return;
      const std::uint64_t seed =
          setup.seed * 7919 + static_cast<std::uint64_t>(player) + 1 + quizSalt + 104729 * ++quizzesReseeded;
      quiz->random = Random(seed);
      seeded = {devices->Starts(player), quiz->Self<quiz::QuizMngr>()};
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
  devices->afterPlay = [this] { WatchTheMeeting(); };
  auto meet = [&] {
    if (!ReachTheForm()) return false;
    // An explorer fiddles with the form first, now and then, or registers under an awkward name, which its
    // room, its chat lines and its game then show.
    std::mt19937_64 plan(Mixed(setup.seed, kTourSalt + 3));
    DawdleInTheLobby("at the registration form", 4, 0.25);
    for (int player = 0; player < setup.players; ++player) {
      std::string name = Name(player);
      if (setup.explore && plan() % 3 == 0) {
        devices->On(player, [] { Log::Info("explorer's trip: types awkward texts into the registration form"); });
        ScribbleHere(player, 1 + static_cast<int>(plan() % 3), false);
      }
      if (setup.explore && plan() % 6 == 0) {
        const std::vector<std::string>& texts = Explorer::AwkwardTexts();
        const size_t which = 1 + plan() % (texts.size() - 1);  // the empty one is no name
        name = texts[which];
        devices->On(player,
                    [&] { Log::Info("explorer's trip: registers under the awkward name " + std::to_string(which)); });
      }
      if (!Register(*devices, player, name, Email(player))) {
        Breach("player " + std::to_string(player + 1) + " could not register");
        return false;
      }
    }
    if (setup.explore && !TourTheLobby()) return false;
    // On the page that offers hosting and joining, with nothing to do yet.
    if (setup.explore) {
      for (int player = 0; player < setup.players; ++player)
        if (!ToHostOrJoin(*devices, player)) {
          Breach("player " + std::to_string(player + 1) + " did not get to the page to host or join");
          return false;
        }
      DawdleInTheLobby("at the page to host or join", 5);
    }
    return GatherAndStart(roomName + " " + std::to_string(setup.seed), false);
  };
  const bool met = meet();
  devices->afterPlay = nullptr;
  // An explorer's meeting that broke a check ends there, to be replayed by its seed.
  return met && (!setup.explore || outcome.breaches == 0);
}

// A trip's press on the microphone: the button counts it, once the table has its hold on the button.
std::function<void()> RoomTable::PressingTheMicrophone(int /*player*/) {
  return [this] { CountMicrophonePresses(); };
}

void RoomTable::WatchTheMeeting() {
  SeedNewQuizzes();
  if (setup.meetingSabotage) setup.meetingSabotage(*devices);
  CountMicrophonePresses();
  if (++meetingLooks % kChecksEvery != 0) return;
  CheckEveryMoment(meetingLooks);
}

bool RoomTable::RegisterAgain(int player) {
  // The lobby offers the form as it was sent last time: taken, it is filled in and ticked.
  const bool offered = devices->PlayUntil(
      [&] {
        Node* popup = devices->Find(player, "RegistrationDataFillPopup");
        return popup && devices->On(player, [&] { return popup->ActiveInHierarchy(); });
      },
      3);
  Node* yes =
      offered ? devices->Find(player, "RegistrationDataFillPopup")->FindChild("Holder/Card/savedFormYesTxt") : nullptr;
  // While the game asks its server whether there is new content, its message covers the form, for as long as
  // a slow link takes: a player waits for it to go.
  Node* form = devices->Find(player, "RegistrationCanvas");
  if (Node* first = yes ? yes : form ? form->FindChild("Column/Form/Card/nameTxt/Input") : nullptr)
    devices->PlayUntil([&] { return devices->Reaches(player, *first); }, kLobbyWait);
  return (yes && devices->Tap(player, *yes)) || Register(*devices, player, Name(player));
}

bool RoomTable::TourTheLobby() {
  std::mt19937_64 plan(Mixed(setup.seed, kTourSalt + reportsBefore));
  auto unit = [&] { return static_cast<double>(plan() >> 11) * (1.0 / 9007199254740992.0); };
  auto chance = [&](double share) { return unit() < share; };
  auto anyone = [&] { return static_cast<int>(plan() % static_cast<std::uint64_t>(setup.players)); };
  auto who = [](int player) { return "player " + std::to_string(player + 1); };
  auto failed = [&](const std::string& what) {
    Breach(what);
    return false;
  };
  // In the device's log, as the explorer's odd moves are, so that a breach's lines show the trip.
  auto told = [&](int player, const std::string& what) {
    devices->On(player, [&] { Log::Info("explorer's trip: " + what); });
  };
  auto voiced = [&](int player) {
    return devices->On(player, [] { return lobby::VoiceChatManager::IsVoiceChatAllowedInCampaign(); });
  };
  // The content menu: another campaign, whose first language follows, or a language into Arabic or out of
  // it, and now and then back again.
  for (int player = 0; player < setup.players; ++player) {
    if (!chance(0.3)) continue;
    if (chance(0.35)) {
      const int row = static_cast<int>(plan() % 2);
      told(player, "picks the campaign of row " + std::to_string(row + 1) + " in the content menu");
      if (!ChooseCampaign(*devices, player, row))
        return failed(who(player) + " could not change its campaign in the content menu");
      continue;
    }
    for (int change = chance(0.5) ? 2 : 1; change > 0; --change) {
      const std::string now = devices->On(player, [] { return Prefs::GetString("SelectedLanguagePrefs"); });
      const std::string next = now == "ar" ? (chance(0.5) ? "en" : "ru") : "ar";
      told(player, "picks the language " + next + " in the content menu");
      // A campaign in one language offers no other.
      if (!ChooseLanguage(*devices, player, next) &&
          devices->On(player, [] { return Prefs::GetString("SelectedLanguagePrefs"); }) == now)
        break;
    }
  }
  // The race's modes at one device, against the computer or of two to four colours, and back to the form.
  if (OffersRaceAtOneDevice() && chance(0.25)) {
    const int player = anyone();
    const bool computer = chance(0.5);
    const int colours = 2 + static_cast<int>(plan() % 3);
    told(player,
         computer ? "races against the computer" : "races " + std::to_string(colours) + " colours at its device");
    const double seconds = 10 + unit() * 30;
    const std::uint64_t raceSeed = plan();
    // Now and then its page goes to the background in the middle of the race.
    const double away = Mixed(raceSeed, 7) % 3 == 0 ? 0.5 + static_cast<double>(Mixed(raceSeed, 8) % 70) / 10 : 0;
    if (!PlayRaceAtThisDevice(*devices, player, computer, computer ? 2 : colours, seconds, raceSeed, away))
      return failed(who(player) + " did not get through a race at its own device and back to the form");
    if (away > 0) explorers[static_cast<size_t>(player)]->AwayUntil(devices->Server().Now());
    if (!RegisterAgain(player)) return failed(who(player) + " could not register after its race at its own device");
  }
  // A game closed and started again on its data folder, in the lobby.
  if (chance(0.08)) {
    const int player = anyone();
    told(player, "closes its game and starts it again");
    devices->RestartGame(player);
    devices->Play(kSplashSeconds + 1);
    if (!RegisterAgain(player)) return failed(who(player) + " could not register after its game started again");
  }
  // Another room, hosted by one, joined by another from the list, the voice switched, and left by both.
  if (setup.players >= 2 && chance(0.35)) {
    const int host = anyone();
    const int guest = (host + 1) % setup.players;
    const std::string elsewhere = "Elsewhere " + std::to_string(setup.seed);
    told(host, "hosts the room " + elsewhere);
    // Its name and size fiddled with before they are filled in.
    const bool fiddles = chance(0.4);
    const int fiddled = 1 + static_cast<int>(plan() % 2);
    auto onThePage = [&] {
      if (!fiddles) return;
      told(host, "types awkward texts into the host page");
      ScribbleHere(host, fiddled, false);
    };
    if (!Host(*devices, host, elsewhere, setup.players + 1, onThePage))
      return failed(who(host) + " could not host the room " + elsewhere);
    const bool visits = chance(0.7);
    if (visits) told(guest, "joins the room " + elsewhere);
    if (visits && !Join(*devices, guest, elsewhere))
      return failed(who(guest) + " could not join the waiting room " + elsewhere + ", which had a free seat");
    // The voice controls come once someone else is in the room.
    if (visits && chance(0.5) && voiced(host)) {
      const bool microphone = chance(0.5);
      told(host, std::string("switches its ") + (microphone ? "microphone" : "speaker"));
      if (!SwitchVoice(*devices, host, microphone, PressingTheMicrophone(host)))
        return failed(who(host) + " could not switch its " + (microphone ? "microphone" : "speaker") +
                      " in its waiting room");
    }
    if (visits && chance(0.4) && voiced(guest)) {
      const bool microphone = chance(0.5);
      told(guest, std::string("switches its ") + (microphone ? "microphone" : "speaker"));
      if (!SwitchVoice(*devices, guest, microphone, PressingTheMicrophone(guest)))
        return failed(who(guest) + " could not switch its " + (microphone ? "microphone" : "speaker") +
                      " in the waiting room it joined");
    }
    devices->Play(1 + unit() * 4);
    const int first = chance(0.5) ? host : guest;
    for (int player : {first, first == host ? guest : host}) {
      if (player == guest && !visits) continue;
      told(player, "leaves the room " + elsewhere);
      if (!LeaveWaitingRoom(*devices, player)) return failed(who(player) + " could not leave the room " + elsewhere);
      devices->Play(kAfterLeaving);
    }
  }
  return outcome.breaches == 0;
}

void RoomTable::ElsewhereAfterTheGame() {
  std::mt19937_64 plan(Mixed(setup.seed, kTourSalt + 2 + reportsBefore));
  if (plan() % kElsewhereEvery != 0 || setup.players < 2) return;
  auto who = [](int player) { return "player " + std::to_string(player + 1); };
  auto told = [&](int player, const std::string& what) {
    devices->On(player, [&] { Log::Info("explorer's trip: " + what); });
  };
  // The one who left by its button is at the form already; the others come from the game's end.
  const bool leaverThere = setup.faults.leaver >= 0 && !setup.faults.losesNetwork && !restarted;
  const int host =
      leaverThere ? setup.faults.leaver : static_cast<int>(plan() % static_cast<std::uint64_t>(setup.players));
  if (Left(host) && !leaverThere) return;
  int guest = -1;
  for (int player = 0; player < setup.players && guest < 0; ++player)
    if (player != host && !Left(player)) guest = player;
  if (guest < 0) return;
  devices->afterPlay = [this] { WatchTheMeeting(); };
  GoBackToTheLobby();
  left[static_cast<size_t>(host)] = false;
  const std::string elsewhere = "After " + std::to_string(setup.seed);
  auto trip = [&] {
    const bool atTheForm = devices->PlayUntil(
        [&] {
          Node* form = devices->Find(host, "RegistrationCanvas");
          return form && devices->On(host, [&] { return form->ActiveInHierarchy(); });
        },
        kLobbyWait);
    if (!atTheForm) return Breach(who(host) + " is not back at the form after its game");
    for (int player : {host, guest})
      if (!RegisterAgain(player)) return Breach(who(player) + " could not register after its game");
    told(host, "hosts the room " + elsewhere + " after its game");
    if (!Host(*devices, host, elsewhere, setup.players))
      return Breach(who(host) + " could not host the room " + elsewhere);
    told(guest, "joins the room " + elsewhere + " after its game");
    if (!Join(*devices, guest, elsewhere))
      return Breach(who(guest) + " could not join the waiting room " + elsewhere + ", which had a free seat");
    devices->Play(2 + static_cast<double>(plan() % 4));
    for (int player : {guest, host}) {
      told(player, "leaves the room " + elsewhere);
      if (!LeaveWaitingRoom(*devices, player)) return Breach(who(player) + " could not leave the room " + elsewhere);
      devices->Play(kAfterLeaving);
    }
  };
  if (outcome.breaches == 0) trip();
  devices->afterPlay = nullptr;
}

// Now and then a player in the room switches its microphone or its speaker before the host starts.
void RoomTable::TourTheWaitingRoom() {
  std::mt19937_64 plan(Mixed(setup.seed, kTourSalt + 1 + reportsBefore));
  for (int player = 0; player < setup.players; ++player) {
    if (plan() % 4 != 0) continue;
    const bool microphone = plan() % 2 == 0;
    if (!devices->On(player, [] { return lobby::VoiceChatManager::IsVoiceChatAllowedInCampaign(); })) continue;
    devices->On(player, [&] {
      Log::Info(std::string("explorer's trip: switches its ") + (microphone ? "microphone" : "speaker"));
    });
    if (!SwitchVoice(*devices, player, microphone, PressingTheMicrophone(player)))
      Breach("player " + std::to_string(player + 1) + " could not switch its " +
             (microphone ? "microphone" : "speaker") + " in the waiting room");
  }
  // And some open the room's chat, type awkward lines into it, send them and close it again.
  std::mt19937_64 chat(Mixed(setup.seed, kTourSalt + 4 + reportsBefore));
  for (int player = 0; player < setup.players; ++player) {
    if (chat() % 4 != 0) continue;
    const int lines = 1 + static_cast<int>(chat() % 2);
    Node* open = devices->Find(player, "OpenChatBtn");
    if (!Pressable(*devices, player, open)) continue;
    devices->On(player, [] { Log::Info("explorer's trip: types awkward lines into the room's chat"); });
    if (!devices->Tap(player, *open)) continue;
    devices->Play(0.5);
    ScribbleHere(player, lines, true);
    Explorer& explorer = *explorers[static_cast<size_t>(player)];
    if (explorer.CloseWhatCovers(0))
      while (explorer.Busy()) {
        explorer.Act(true);
        devices->Play(kFrame);
      }
    devices->Play(0.5);
  }
  // And one, now and then, sends its page to the background while the room waits, and comes back.
  if (chat() % 5 == 0) {
    const int player = static_cast<int>(chat() % static_cast<std::uint64_t>(setup.players));
    const double seconds = 0.5 + static_cast<double>(chat() % 75) / 10;
    devices->On(player, [&] {
      Log::Info("explorer's trip: sends its page to the background for " + std::to_string(seconds) +
                " s in the waiting room");
    });
    devices->Freeze(player, seconds);
    explorers[static_cast<size_t>(player)]->AwayUntil(devices->Server().Now() + seconds);
    devices->Play(seconds + 1);
  }
}

void RoomTable::DawdleInTheLobby(const std::string& where, double mostSeconds, double backgroundShare) {
  if (!setup.explore || explorers.empty() || outcome.breaches > 0) return;
  std::mt19937_64 plan(Mixed(setup.seed, kTourSalt + 11 + reportsBefore * 31 + ++dawdles));
  const double seconds = static_cast<double>(plan() % 1000) / 1000 * mostSeconds;
  std::vector<int> here;
  for (int player = 0; player < setup.players; ++player)
    if (!Left(player)) here.push_back(player);
  for (int player : here) {
    explorers[static_cast<size_t>(player)]->InTheLobby(true);
    devices->On(player, [&] { Log::Info("explorer: fiddles for " + std::to_string(seconds) + " s " + where); });
  }
  const double away = static_cast<double>(plan() % 1000) / 1000 < backgroundShare && !here.empty()
                          ? 0.5 + static_cast<double>(plan() % 70) / 10
                          : 0;
  if (away > 0) {
    const int player = here[plan() % here.size()];
    devices->On(player, [&] {
      Log::Info("explorer's trip: sends its page to the background for " + std::to_string(away) + " s " + where);
    });
    devices->Freeze(player, away);
    explorers[static_cast<size_t>(player)]->AwayUntil(devices->Server().Now() + away);
  }
  const double until = devices->Server().Now() + seconds;
  while (devices->Server().Now() < until) {
    devices->Play(kFrame);
    CountMicrophonePresses();
    for (int player : here)
      if (!devices->Frozen(player)) explorers[static_cast<size_t>(player)]->Act(false);
  }
  // Fingers lifted, panels closed and pages back, before the table goes on with its steps. A panel being
  // closed is given the time to go: a second press on its closing button as it goes would land on what lies
  // under it (the start button of a waiting room, say).
  std::vector<double> closedAt(static_cast<size_t>(setup.players), -1e9);
  auto settled = [&] {
    const double now = devices->Server().Now();
    for (int player : here) {
      Explorer& explorer = *explorers[static_cast<size_t>(player)];
      if (devices->Frozen(player)) return false;
      if (explorer.Busy()) {
        explorer.Act(true);
        return false;
      }
      if (now - closedAt[static_cast<size_t>(player)] < kPanelGoes) return false;
      if (explorer.CloseWhatCovers(0)) {
        closedAt[static_cast<size_t>(player)] = now;
        return false;
      }
      if (!devices->On(player, [&] { return OpenPopups(devices->At(player)).empty(); })) return false;
    }
    return true;
  };
  // A tap of the last frame is taken by the device in a frame of its own, and what it opens comes up then:
  // the table looks for what covers the screens once they have taken it.
  for (int player : here)
    while (explorers[static_cast<size_t>(player)]->Busy()) {
      explorers[static_cast<size_t>(player)]->Act(true);
      devices->Play(kFrame);
    }
  devices->Play(kPanelGoes);
  const double latest = devices->Server().Now() + kLobbyWait;
  while (!settled() && devices->Server().Now() < latest) {
    devices->Play(kFrame);
    CountMicrophonePresses();
  }
  devices->Play(0.5);
  for (int player : here) explorers[static_cast<size_t>(player)]->InTheLobby(false);
}

void RoomTable::ScribbleHere(int player, int texts, bool send) {
  Explorer& explorer = *explorers[static_cast<size_t>(player)];
  for (int text = 0; text < texts && explorer.TypeInAField(); ++text) {
    while (explorer.Busy()) {
      explorer.Act(true);
      devices->Play(kFrame);
    }
    devices->Play(0.2);
    Node* sendButton = send ? devices->Find(player, "sendTxt") : nullptr;
    if (Pressable(*devices, player, sendButton) && devices->Tap(player, *sendButton)) devices->Play(0.2);
  }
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
  if (setup.explore) PlanExploring();
  for (int player = 0; player < setup.players; ++player)
    if (!RegisterAgain(player)) {
      Breach("player " + std::to_string(player + 1) + " could not register again");
      return false;
    }
  devices->afterPlay = [this] { WatchTheMeeting(); };
  const bool met =
      GatherAndStart(roomName + " " + std::to_string(setup.seed) + " again " + std::to_string(reportsBefore), true);
  devices->afterPlay = nullptr;
  return met;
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
    if (!Join(*devices, player, room, [&] { DawdleInTheLobby("at the room list", 3); })) {
      Breach("player " + std::to_string(player + 1) + " could not join" + once);
      return false;
    }
  devices->Play(1);
  if (setup.explore && !again) TourTheWaitingRoom();
  DawdleInTheLobby("in the waiting room", 6);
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
  for (const auto& explorer : explorers) outcome.notes.push_back("  " + explorer->LastMove());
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
// button of a lost connection's message (also over the end panel), the reconnect button pressed again while
// the server can't be reached.
void RoomTable::GoBackToTheLobby() {
  std::vector<int> going;
  for (int player = 0; player < setup.players; ++player)
    if (!Left(player)) going.push_back(player);
  std::vector<double> lastTap(static_cast<size_t>(setup.players), -kReconnectEvery);
  DawdleInTheLobby("at the game's end", 5);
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
      if (!explorers.empty() && explorers[static_cast<size_t>(player)]->CloseWhatCovers(0)) {
        Explorer& explorer = *explorers[static_cast<size_t>(player)];
        while (explorer.Busy()) {
          explorer.Act(true);
          devices->PlayFramesOf(player);
        }
      }
      // The end panel's button, unless a lost connection's message has come up over it since.
      Node* again = SeesEndPanel(player) ? PlayAgainButton(player) : nullptr;
      if (!Pressable(*devices, player, again)) again = nullptr;
      if (Node* button = again ? again : WayBack(player))
        if (devices->Tap(player, *button)) lastTap[static_cast<size_t>(player)] = now;
    }
    if (all) {
      devices->Play(1);
      CheckCarriedObjects();
      return;
    }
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
  // A room that everyone has left (by a lost connection, say) ended on no end panel: nobody is there to
  // report.
  int stayed = 0;
  for (int player = 0; player < setup.players; ++player) stayed += Left(player) ? 0 : 1;
  const bool allAtTheEndPanel = stayed > 0 && outcome.cutOff == 0;
  if (count == 0 && (outcome.reportOwed || allAtTheEndPanel)) {
    outcome.lostReports += 1;
    Breach(outcome.reportOwed ? "the report was built but never reached the server" : "no report reached the server");
  } else if (count > 1) {
    outcome.duplicateReports += static_cast<int>(count) - 1;
    Breach(std::to_string(count) + " reports reached the server");
  }
  if (count == 1 && reportPosts == 1) CheckReportFigures();
}

namespace {
// Answers as "17+ 4- 9+": the question's id, and + for a right answer; ? marks one that may be missing.
std::string AnswersText(const std::vector<GivenAnswer>& answers) {
  std::string text;
  for (const GivenAnswer& answer : answers)
    text += (text.empty() ? "" : " ") + std::to_string(answer.questionID) + (answer.right ? "+" : "-") +
            (answer.maybe ? "?" : "");
  return text.empty() ? "none" : text;
}
}  // namespace

// The report carries every answer that the bots gave, question by question and in their order, and totals
// made of them.
void RoomTable::CheckReportFigures() {
  // A player whose connection went took its answers along; one who tapped Leave sent them first, where the
  // game does so. A game restarted on its data folder took them along too.
  const bool leaverUntold = setup.faults.leaver >= 0 && (setup.faults.losesNetwork || !LeaverSendsRecord());
  if (leaverUntold || outcome.cutOff > 0 || setup.faults.cutter >= 0 || restarted) return;
  quiz::GeneralStatReport report;
  std::string error;
  if (!ReadJson(outcome.reports[0], report, &error)) {
    Breach("the report does not read: " + error);
    return;
  }
  if (report.numOfUsers != setup.players || static_cast<int>(report.users.size()) != setup.players)
    Breach("the report counts " + std::to_string(report.numOfUsers) + " players and has lines for " +
           std::to_string(report.users.size()) + "; " + std::to_string(setup.players) + " played");
  int asked = 0, right = 0;
  std::set<int> questions;
  for (int player = 0; player < setup.players; ++player) {
    AnswerTally answered = AnswersOf(player);
    const std::string email = Email(player);
    auto line = std::find_if(report.users.begin(), report.users.end(),
                             [&](const quiz::UserStatReport& row) { return row.email && ToUtf8(*row.email) == email; });
    std::vector<GivenAnswer> reported;
    if (line != report.users.end() && line->answerList)
      for (const quiz::StatisticsAnswer& answer : *line->answerList)
        reported.push_back({answer.questionID, answer.isCorrect});
    const bool same = line != report.users.end() && SameAnswers(reported, answered.answers);
    // Where the bot could not be sure of an answer, the line that agrees with it says which way it went.
    if (same && answered.Maybes() > 0) {
      answered = AnswerTally{};
      for (const GivenAnswer& answer : reported) answered.Count(answer.questionID, answer.right);
    }
    asked += answered.asked;
    right += answered.right;
    for (const GivenAnswer& answer : answered.answers)
      if (!answer.maybe) questions.insert(answer.questionID);
    if (line == report.users.end()) {
      Breach("the report has no line for " + email);
      continue;
    }
    if (!same)
      Breach("the report gives " + email + " the answers " + AnswersText(reported) + "; the bot gave " +
             AnswersText(answered.answers));
    if (line->numOfAskedQuestions != answered.asked || line->numOfCorrectAnswers != answered.right)
      Breach("the report gives " + email + " " + std::to_string(line->numOfCorrectAnswers) + " right of " +
             std::to_string(line->numOfAskedQuestions) + "; the bot answered " + std::to_string(answered.right) +
             " right of " + std::to_string(answered.asked));
  }
  if (report.totalNumOfAskedQuestions != asked || report.totalNumOfCorrectAnswers != right ||
      report.totalNumOfQuestions != static_cast<int>(questions.size()))
    Breach("the report's totals are " + std::to_string(report.totalNumOfCorrectAnswers) + " right of " +
           std::to_string(report.totalNumOfAskedQuestions) + " on " + std::to_string(report.totalNumOfQuestions) +
           " questions; the bots answered " + std::to_string(right) + " right of " + std::to_string(asked) + " on " +
           std::to_string(questions.size()));
}

void RoomTable::Leave(int player) {
  if (Left(player)) return;
  // One finger: a tap that its explorer or its bot put down this frame would land first, and what it opens
  // (a panel over the board) would take the leave's tap.
  if (fingerBusy[static_cast<size_t>(player)] && !setup.faults.losesNetwork) return;
  if (setup.faults.losesNetwork) {
    devices->NetworkOf(player).Cut();
    left[static_cast<size_t>(player)] = true;
    return;
  }
  Node* leave = devices->Find(player, "leaveTxt");
  if (!leave) return;
  const auto p = static_cast<size_t>(player);
  devices->On(player, [&] {
    if (leaveCounted[p].starts == devices->Starts(player) && leaveCounted[p].button == leave) return;
    leaveCounted[p] = {devices->Starts(player), leave->Self()};
    if (auto* press = leave->Get<ui::Button>()) press->onClick.Add([count = &leavePresses[p]] { *count += 1; });
  });
  const int before = leavePresses[p];
  // The player has left once the button took the press: a panel that came up in the frame that took it (the
  // rules, opened by a tap just before) takes it instead, and the player taps again later.
  if (!devices->Tap(player, *leave) || leavePresses[p] == before) return;
  left[p] = true;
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
  if (restarter >= 0 && !Left(restarter) && into >= restartAfterSeconds) {
    devices->RestartGame(restarter);
    left[static_cast<size_t>(restarter)] = true;
    restarted = true;
    restarter = -1;
  }
  if (setup.sabotage && into >= setup.sabotageAfterSeconds) {
    setup.sabotage(*devices);
    setup.sabotage = nullptr;
  }
}

// Now and then each explorer closes what covers its board, as a player who wants to play on does.
void RoomTable::ExploreFrame(int frame) {
  if (frame % kScreenChecksEvery != 0) return;
  for (int player = 0; player < setup.players; ++player) {
    Explorer& explorer = *explorers[static_cast<size_t>(player)];
    if (!Left(player) && !devices->Frozen(player) && !explorer.Busy() && !BotBusy(player))
      explorer.CloseWhatCovers(kCoverPatience);
  }
}

void RoomTable::CheckEveryMoment(int frame) {
  CheckLog();
  CheckProgress();
  CheckMicrophones();
  if (frame % kScreenChecksEvery != 0) return;
  CheckPopups();
  CheckCarriedObjects();
  CheckVoiceChannels();
  CheckRoomList();
  CheckArabicLabels();
}

// Nothing the engine caught: a component's call, a routine, a callback or a scene that failed.
void RoomTable::CheckLog() {
  const auto& lines = devices->Lines();
  for (; linesChecked < lines.size(); ++linesChecked)
    if (EngineFailure(lines[linesChecked]))
      Breach("the engine caught a failure on " + lines[linesChecked].channel + ": " + lines[linesChecked].message);
}

// With two players in the game, within a while some device answers, may shoot or roll, or its game is over.
void RoomTable::CheckProgress() {
  const double now = devices->Server().Now();
  int playing = 0;
  bool engaged = false;
  for (int player = 0; player < setup.players; ++player) {
    if (OutOfTheRoom(player) || !InGame(player)) continue;
    playing += 1;
    engaged = engaged || Engaged(player);
  }
  if (playing < 2 || engaged || engagedAt < 0) {
    engagedAt = now;
    return;
  }
  if (now - engagedAt <= kEngagedWithin) return;
  outcome.stalls += 1;
  Breach("for " + std::to_string(static_cast<int>(now - engagedAt)) +
         " s no device has answered, been able to shoot or roll, or seen its game over" + StallState());
  engagedAt = now;
}

// A popup takes every tap over what lies under it, and offers something to press within a while.
void RoomTable::CheckPopups() {
  const double now = devices->Server().Now();
  for (int player = 0; player < setup.players; ++player) {
    double& since = wayBackMissingSince[static_cast<size_t>(player)];
    if (Left(player) || devices->Frozen(player)) {
      since = -1;
      continue;
    }
    struct Seen {
      std::string popup;
      std::string under;  // a control under the popups that a tap reaches
      bool wayOut = true;
    } seen = devices->On(player, [&] {
      Seen look;
      Device& device = devices->At(player);
      const std::vector<Node*> popups = OpenPopups(device);
      if (popups.empty()) return look;
      look.popup = popups.back()->name;
      // The content menu keeps its controls locked while a download runs, as long as that takes.
      auto* content = content::UpdateAPIManager::Instance.Get();
      look.wayOut = content && content->isDownloadingNow;
      for (const ShownControl& control : ReachableControls(device, devices->InterfaceOf(player))) {
        bool inside = false;
        for (Node* popup : popups)
          for (const Node* up = control.node; up && !inside; up = up->Parent()) inside = up == popup;
        // A control drawn over the popup (the chat button's corner, a keyboard) is not under it.
        if (inside)
          look.wayOut = true;
        else if (look.under.empty() && DrawnBefore(device, *control.node, *popups.back()))
          look.under = control.node->name;
      }
      return look;
    });
    if (!seen.under.empty())
      Breach("on player " + std::to_string(player + 1) + "'s device a tap reaches " + seen.under + " under the open " +
             seen.popup);
    if (seen.wayOut) {
      since = -1;
      continue;
    }
    if (since < 0) since = now;
    if (now - since > kWayBackWithin) {
      Breach("on player " + std::to_string(player + 1) + "'s device " + seen.popup + " has stood for " +
             std::to_string(static_cast<int>(now - since)) + " s with nothing to press");
      since = -1;
    }
  }
}

// The objects carried across scenes are there once each, however the device came back to the start.
void RoomTable::CheckCarriedObjects() {
  for (int player = 0; player < setup.players; ++player) {
    const std::string twice = devices->On(player, [&] {
      std::map<std::string, int> count;
      for (Node* root : devices->At(player).Roots())
        if (root->IsKept() && !root->IsDestroying() && ++count[root->name] == 2) return root->name;
      return std::string();
    });
    std::string& told = carriedTwice[static_cast<size_t>(player)];
    if (!twice.empty() && twice != told)
      Breach("player " + std::to_string(player + 1) + "'s device carries two of " + twice);
    told = twice;
  }
}

// A player whose device has gone back to the lobby by a tap of its own has left, as one the table sent away
// has: on a slow device a tap aimed where nothing was may land on the way out that has come up there since.
void RoomTable::NoteOwnLeaves() {
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player) || devices->Frozen(player) || InGame(player) || !OutOfTheRoom(player) || WayBack(player)) continue;
    left[static_cast<size_t>(player)] = true;
    outcome.notes.push_back("at " + std::to_string(devices->Server().Now()) + " s: player " +
                            std::to_string(player + 1) + " went back to the lobby by a tap of its own");
  }
}

// The presses on each device's microphone button, counted by the button as the device takes them: a finger
// that went down on something else may land on the button when the device is slow, since a tap before it
// in the same frame may have opened the voice panel over what the finger aimed at.
void RoomTable::CountMicrophonePresses() {
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player)) continue;
    const auto p = static_cast<size_t>(player);
    devices->On(player, [&] {
      lobby::VoiceChatManager* voice = lobby::VoiceChatManager::Instance.Get();
      Node* button = voice ? voice->micBtn.Get() : nullptr;
      // A restarted game's objects are gone with it: the hold on its button is not followed into it.
      if (!button || (micCounted[p].starts == devices->Starts(player) && micCounted[p].button == button)) return;
      micCounted[p] = {devices->Starts(player), button->Self()};
      if (auto* press = button->Get<ui::Button>()) press->onClick.Add([count = &micPresses[p]] { *count += 1; });
    });
  }
}

// A microphone is open only once its owner has pressed its button since the device last logged in to voice:
// every login closes it, so it may only open, at login or later, in a stretch in which its owner pressed it.
void RoomTable::CheckMicrophones() {
  for (int player = 0; player < setup.players; ++player) {
    const auto p = static_cast<size_t>(player);
    if (Left(player)) continue;
    const bool open = devices->On(player, [] {
      VoiceClient* voice = lobby::VoiceServiceManager::CurrentClient();
      return voice && voice->LoginState() == VoiceLoginState::LoggedIn && !voice->InputMuted();
    });
    const int presses = micPresses[p];
    if (open && !micOpen[p] && presses == micPressesSeen[p])
      Breach("player " + std::to_string(player + 1) +
             "'s microphone is open, and its owner has not pressed its button since the device logged in to voice");
    micOpen[p] = open;
    micPressesSeen[p] = presses;
  }
}

// Every device in a room whose campaign allows voice is in that room's voice channel, named by the room,
// and in nobody else's. Logging in and joining take a moment, and a page in the background joins nothing.
void RoomTable::CheckVoiceChannels() {
  const double now = devices->Server().Now();
  // The login and the join are a few trips there and back, each of which a stalling link may hold up.
  const LinkDelays& delays = setup.faults.delays;
  const double within =
      kVoiceJoinWithin + kVoiceTrips * 2 * (delays.maxSeconds + (delays.spikeShare > 0 ? delays.spikeMaxSeconds : 0));
  for (int player = 0; player < setup.players; ++player) {
    double& since = voiceAstraySince[static_cast<size_t>(player)];
    if (Left(player) || devices->Frozen(player)) {
      since = -1;
      continue;
    }
    const std::string astray = devices->On(player, [] {
      const CurrentRoom* room = RoomLink::Client().InRoom() ? RoomLink::Client().Room() : nullptr;
      if (!room || !lobby::VoiceChatManager::IsVoiceChatAllowedInCampaign()) return std::string();
      const std::string channel = lobby::SpecialClass::RemoveSpecialCharacters(room->name);
      VoiceClient* voice = lobby::VoiceServiceManager::CurrentClient();
      bool in = false;
      std::string other;
      for (const VoiceChannelConnection& connection :
           voice ? voice->ActiveChannels() : std::vector<VoiceChannelConnection>{})
        if (connection.name == channel)
          in = in || connection.joined;
        else if (connection.joined && other.empty())
          other = connection.name;
      if (!other.empty()) return "is in the voice channel " + other + " beside its room's " + channel;
      return in ? std::string() : "is not in its room's voice channel " + channel;
    });
    if (astray.empty()) {
      since = -1;
      continue;
    }
    if (since < 0) since = now;
    if (now - since <= within) continue;
    Breach("player " + std::to_string(player + 1) + "'s device " + astray + " for " +
           std::to_string(static_cast<int>(now - since)) + " s");
    since = -1;
  }
}

// A waiting room with a free seat shows in the room list of every device that looks at it, within a while.
void RoomTable::CheckRoomList() {
  const double now = devices->Server().Now();
  const LinkDelays& delays = setup.faults.delays;
  const double within = kListedWithin + 2 * (delays.maxSeconds + (delays.spikeShare > 0 ? delays.spikeMaxSeconds : 0));
  std::vector<std::string> waiting;
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player) || devices->Frozen(player)) continue;
    const std::string room = devices->On(player, [] {
      // Its master's device knows the room; a game under way has loaded its scene.
      const CurrentRoom* room = RoomLink::Client().InRoom() ? RoomLink::Client().Room() : nullptr;
      if (!room || !RoomLink::Client().IsMasterClient() || !room->open || !room->visible ||
          room->players.size() >= room->maxPlayers || !room->scene.empty())
        return std::string();
      return room->name;
    });
    if (!room.empty()) waiting.push_back(room);
  }
  std::map<std::pair<int, std::string>, double> still;
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player) || devices->Frozen(player) || waiting.empty()) continue;
    const std::vector<std::string> listed = devices->On(player, [&] {
      std::vector<std::string> rows;
      auto* screens = lobby::HostJoinRoomManager::instance.Get();
      const bool looks = screens && screens->availableRoomsListScreen &&
                         screens->availableRoomsListScreen->ActiveInHierarchy() && !RoomLink::Client().InRoom() &&
                         RoomLink::Client().IsConnectedAndReady();
      if (!looks) return std::vector<std::string>{"(not looking)"};
      for (lobby::RoomDetails* row : devices->At(player).FindComponents<lobby::RoomDetails>())
        if (!row->GetNode().IsDestroying() && row->GetNode().ActiveInHierarchy()) rows.push_back(row->fullRoomName);
      return rows;
    });
    if (!listed.empty() && listed.front() == "(not looking)") continue;
    for (const std::string& room : waiting) {
      if (std::find(listed.begin(), listed.end(), room) != listed.end()) continue;
      const auto key = std::make_pair(player, room);
      const auto seen = unlistedSince.find(key);
      const double since = seen == unlistedSince.end() ? now : seen->second;
      if (now - since > within) {
        Breach("the waiting room " + room + " has a free seat, and player " + std::to_string(player + 1) +
               "'s room list has not shown it for " + std::to_string(static_cast<int>(now - since)) + " s");
        continue;
      }
      still[key] = since;
    }
  }
  unlistedSince = std::move(still);
}

// On a device in Arabic every label of the interface texts that shows its slot's text shows it shaped: the
// label's right-to-left copy, or the label itself when it shapes its own text, a moment after a change.
void RoomTable::CheckArabicLabels() {
  const double now = devices->Server().Now();
  std::map<std::pair<int, std::string>, double> still;
  for (int player = 0; player < setup.players; ++player) {
    if (Left(player) || devices->Frozen(player)) continue;
    const std::vector<std::string> unshaped = devices->On(player, [&] {
      std::vector<std::string> found;
      auto* holder = shell::UITextHolder::Instance.Get();
      if (!holder || Prefs::GetString("SelectedLanguagePrefs") != "ar") return found;
      for (const shell::UITextField& slot : holder->allText) {
        const Text logical = holder->GetUITextByIndentifier(slot.uiTextIdentifiers);
        if (!HasRightToLeft(logical)) continue;
        for (ui::Label* label : SlotLabels(slot)) {
          // Only a label that shows the slot's text as it stands: the game writes other texts into some.
          if (label->GetNode().IsDestroying() || !label->GetNode().ActiveInHierarchy() || label->GetText() != logical)
            continue;
          const ui::Label& shown = ShownLabel(*label);
          if (!ShapedAlike(DrawnText(shown), ShapeArabic(logical)))
            found.push_back(slot.uiTextIdentifiers + " at " + label->GetNode().name +
                            (&shown == label ? " (no right-to-left copy shown" : " (its copy") +
                            (shown.shapesRightToLeft ? ", shaping itself)" : ", not shaping)"));
        }
      }
      return found;
    });
    for (const std::string& label : unshaped) {
      const auto key = std::make_pair(player, label);
      const auto seen = unshapedSince.find(key);
      const double since = seen == unshapedSince.end() ? now : seen->second;
      if (now - since > kShapedWithin) {
        Breach("on player " + std::to_string(player + 1) + "'s device in Arabic the label " + label +
               " has shown its text unshaped for " + std::to_string(static_cast<int>(now - since)) + " s");
        continue;
      }
      still[key] = since;
    }
  }
  unshapedSince = std::move(still);
}

TableOutcome RoomTable::PlayMatch() {
  long long progress = Progress();
  double progressAt = devices->Server().Now();
  int frame = 0;
  while (true) {
    devices->Play(kFrame);
    SeedNewQuizzes();
    const double now = devices->Server().Now();
    CountMicrophonePresses();
    for (int player = 0; player < setup.players; ++player) {
      fingerBusy[static_cast<size_t>(player)] = false;
      if (Left(player) || devices->Frozen(player)) continue;
      if (!explorers.empty() && explorers[static_cast<size_t>(player)]->Act(BotBusy(player))) {
        fingerBusy[static_cast<size_t>(player)] = true;
        continue;
      }
      Act(player);
      fingerBusy[static_cast<size_t>(player)] = BotBusy(player);
    }
    if (!explorers.empty()) ExploreFrame(frame);
    ApplyFaults(now);
    if (frame % kChecksEvery == 0) NoteOwnLeaves();
    if (outcome.firstFinisher < 0)
      for (int player = 0; player < setup.players; ++player)
        if (!Left(player) && OwnGameOver(player)) outcome.firstFinisher = player;
    if (++frame % kChecksEvery != 0) continue;
    CheckRules();
    CheckEveryMoment(frame);
    if (outcome.breaches > 0 && setup.explore) break;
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
  // A gesture half made ends with its finger lifted.
  for (auto& explorer : explorers)
    while (explorer->Busy()) {
      explorer->Act(true);
      devices->Play(kFrame);
    }
  Ended();
  if (outcome.finished) {
    SettleReport();
    ReportSettled();
  }
  if (setup.explore && outcome.finished && outcome.breaches == 0) ElsewhereAfterTheGame();
  outcome.simulatedSeconds = devices->Server().Now();
  return outcome;
}

}  // namespace flickwell::support
