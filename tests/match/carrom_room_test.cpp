// Whole matches between simulated devices through the real room service, played by bots on the
// real screens.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <tuple>

#include "lobby/chat_manager.h"
#include "match/game_manager.h"
#include "match/notification_handler.h"
#include "match/shot_rules.h"
#include "match/striker.h"
#include "match/turn_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/rooms.h"
#include "platform/sound_source.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "quiz/learning_records.h"
#include "quiz/quiz_mngr.h"
#include "scenes/texts.h"
#include "shell/sfx_manager.h"
#include "support/carrom_table.h"
#include "support/lobby_steps.h"
#include "support/quiz_reader.h"

namespace flickwell::match {
namespace {

using support::CarromTable;
using support::TableOutcome;
using support::TableSetup;

using support::Notes;
std::string Notes(const TableOutcome& outcome) { return Notes(outcome.notes); }

TableOutcome Play(TableSetup setup) {
  CarromTable table(std::move(setup));
  EXPECT_TRUE(table.Meet()) << Notes(table.Notes());
  TableOutcome outcome = table.PlayMatch();
  std::printf("%d shots, %d turn changes, %.0f simulated seconds, player %d finished first\n", outcome.shots,
              outcome.turnChanges, outcome.simulatedSeconds, outcome.firstFinisher + 1);
  return outcome;
}

int UsersIn(const std::string& report) {
  quiz::GeneralStatReport read;
  return ReadJson(report, read) ? static_cast<int>(read.users.size()) : -1;
}

// How often a player's device has sent the striker off, by its log.
int ShotsBy(support::SimulatedDevices& devices, int player) {
  int shots = 0;
  for (const LogLine& line : devices.Lines())
    if (line.channel == "player" + std::to_string(player + 1) && line.message.rfind("the striker is shot", 0) == 0)
      shots += 1;
  return shots;
}

// One finger's press, move or lift on a player's screen.
void Finger(support::SimulatedDevices& devices, int player, InputEvent::Kind kind, Vec2 at) {
  InputEvent event{kind};
  event.pointer = 1;
  event.position = at;
  devices.InputOf(player).Push(event);
}

// New players: both devices download the sample content and restart before they register.
// Their voice-overs come with the restart and speak after answers.
TEST(CarromRoom, TwoDevicesPlayAMatchToOneReport) {
  CarromTable table({.players = 2, .seed = 10});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(outcome.finished) << Notes(outcome);
  EXPECT_EQ(outcome.breaches, 0) << Notes(outcome);
  EXPECT_GT(outcome.shots, 0);
  ASSERT_EQ(outcome.reports.size(), 1u);
  EXPECT_EQ(UsersIn(outcome.reports[0]), 2);
  quiz::GeneralStatReport report;
  ASSERT_TRUE(ReadJson(outcome.reports[0], report));
  EXPECT_EQ(report.campaign, Text(u"starlight")) << "the campaign that the devices downloaded";
  for (int player = 0; player < 2; ++player) {
    EXPECT_TRUE(table.Devices().Logged(player, "VOICE VoicesHolder has been created on the scene")) << player;
    EXPECT_TRUE(table.Devices().Logged(player, "VOICE. Playvoice(): ")) << player;
  }
}

// Player 2 sees the board turned, with its own base line at the bottom; both see both names.
TEST(CarromRoom, EachShooterSeesTheBoardFromItsOwnSide) {
  CarromTable table({.players = 2, .seed = 3});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  for (int player = 0; player < 2; ++player) {
    auto seen = table.Devices().On(player, [] {
      GameManager* game = GameManager::Get();
      return std::make_tuple(game->GetNode().localRotation, ToUtf8(game->playInformation.playerOneName->GetText()),
                             ToUtf8(game->playInformation.playerTwoName->GetText()));
    });
    EXPECT_EQ(std::get<0>(seen), player == 0 ? 0.f : 180.f) << player;
    EXPECT_EQ(std::get<1>(seen), "Ana") << player;
    EXPECT_EQ(std::get<2>(seen), "Boris") << player;
  }
}

// The music's switch is there in the match as it was in the waiting room, and turns the music off.
TEST(CarromRoom, TheMusicCanBeSwitchedOffInTheMatch) {
  CarromTable table({.players = 2, .seed = 5});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  const auto musicOn = [&] {
    return devices.On(1, [] {
      SoundSource* music = shell::SFXManager::Instance->bgAudioSource.Get();
      return music && music->Enabled();
    });
  };
  ASSERT_TRUE(devices.PlayUntil([&] { return devices.Find(1, "BoardTouch") != nullptr; }, 10));
  ASSERT_TRUE(musicOn());
  Node* button = devices.Find(1, "MusicBtn");
  ASSERT_TRUE(button) << "no music button in the match";
  // The match's own panels cover it: the rules first, which the player closes.
  if (Node* rules = devices.Find(1, "RulesPanel")) {
    EXPECT_FALSE(devices.Tap(1, *button));
    ASSERT_TRUE(devices.Tap(1, *rules->FindChild("Holder/Card/gotItTxt")));
  }
  ASSERT_TRUE(devices.Tap(1, *button));
  EXPECT_FALSE(musicOn());
  const bool showsOff = devices.On(1, [&] {
    auto* icon = button->FindChild("Icon")->Get<ui::Image>();
    return icon->sprite.texture == shell::SFXManager::Instance->musicOffSprite.texture;
  });
  EXPECT_TRUE(showsOff);
  ASSERT_TRUE(devices.Tap(1, *button));
  EXPECT_TRUE(musicOn());
}

// Once the shooter has answered right, the other device no longer says that a question is open.
TEST(CarromRoom, TheOtherDeviceSaysWhoPlaysOnceTheShooterHasAnswered) {
  CarromTable table({.players = 2, .seed = 4});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  auto turnOn = [&](int player) { return devices.On(player, [] { return TurnManager::CurrentTurnID(); }); };
  auto lineOn = [&](int player) {
    return devices.On(player, [] { return ToUtf8(TurnManager::instance->turnStatusText->GetText()); });
  };
  auto quizOpenOn = [&](int player) {
    return devices.On(player, [] {
      auto* quiz = quiz::QuizMngr::Instance.Get();
      return quiz && quiz->quizCanvas && quiz->quizCanvas->ActiveInHierarchy();
    });
  };
  // Each right answer: while its question is open the other device says so, and half a second after
  // it has closed, the other device says who plays.
  int checked = 0, shooter = -1;
  int rightSoFar[2] = {0, 0};
  bool sawAnswering = false;
  double closedAt = -1;
  const double frame = support::SimulatedDevices::kFrameSeconds;
  for (double t = 0; t < 240 && checked < 3; t += frame) {
    devices.Play(frame);
    for (int player = 0; player < 2; ++player) table.Bot(player).Act();
    if (shooter < 0) {
      for (int player = 0; player < 2; ++player)
        if (table.Bot(player).Counts().right != rightSoFar[player]) {
          rightSoFar[player] = table.Bot(player).Counts().right;
          shooter = player, sawAnswering = false, closedAt = -1;
        }
      continue;
    }
    const int other = 1 - shooter;
    const std::string name = shooter == 0 ? "Ana" : "Boris";
    if (closedAt < 0) {
      sawAnswering = sawAnswering || lineOn(other) == name + " is answering a question";
      if (!quizOpenOn(shooter)) closedAt = t;
      continue;
    }
    if (t - closedAt < 0.5) continue;
    EXPECT_TRUE(sawAnswering);
    if (turnOn(other) == shooter + 1) {
      EXPECT_EQ(lineOn(other), name + " is playing");
      checked += 1;
    }
    shooter = -1;
  }
  EXPECT_GT(checked, 0) << "no right answer in four minutes of play";
}

// The interface texts of the sample's first campaign in one language, by slot identifier.
std::map<std::string, std::string> SampleTexts(const std::string& language) {
  const auto sample = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  std::ifstream in(sample / "campaigns.json");
  const nlohmann::json document = nlohmann::json::parse(in);
  std::map<std::string, std::string> texts;
  for (const auto& slot : document["campaigns"][0]["userInterfaceTexts"])
    for (const auto& translation : slot["translations"])
      if (translation["language"] == language && translation["text"].is_string())
        texts[slot["identifier"]] = translation["text"];
  return texts;
}

// The words of every label on the match screen, its panels too, that are still the built-in English one
// where the language has its own.
std::vector<std::string> EnglishLeftOn(support::SimulatedDevices& devices, int player,
                                       const std::map<std::string, std::string>& translated) {
  std::vector<shell::UITextField> slots;
  const scenes::Texts builtIn = scenes::Texts::ForTable(slots);
  std::set<std::string> english;
  for (const auto& slot : slots) {
    const std::string text = ToUtf8(builtIn.BuiltIn(slot.uiTextIdentifiers));
    const auto own = translated.find(slot.uiTextIdentifiers);
    if (!text.empty() && own != translated.end() && own->second != text) english.insert(text);
  }
  std::vector<std::string> left;
  devices.On(player, [&] {
    Node* canvas = devices.At(player).Find("MatchCanvas");
    if (!canvas) return left.push_back("no match screen");
    for (ui::Label* label : canvas->GetAllInChildren<ui::Label>(true))
      if (english.count(ToUtf8(label->GetText()))) left.push_back(ToUtf8(label->GetText()));
  });
  return left;
}

std::string LabelOf(support::SimulatedDevices& devices, int player, const std::string& path) {
  return devices.On(player, [&] {
    Node* canvas = devices.At(player).Find("MatchCanvas");
    Node* node = canvas ? canvas->FindChild(path) : nullptr;
    ui::Label* label = node ? node->GetInChildren<ui::Label>(true) : nullptr;
    return label ? ToUtf8(label->GetText()) : std::string("(no label at " + path + ")");
  });
}

// Players who chose another language of the campaign see the match screen, its rules and its end in that
// language, and the report names the game as the campaign does.
TEST(CarromRoom, TheMatchSpeaksTheLanguageChosenAndTheReportNamesTheGame) {
  for (const char* language : {"ru", "ar"}) {
    SCOPED_TRACE(language);
    const auto translated = SampleTexts(language);
    CarromTable table({.players = 2, .seed = 12, .language = language});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    auto& devices = table.Devices();
    for (int player = 0; player < 2; ++player) {
      EXPECT_EQ(EnglishLeftOn(devices, player, translated), std::vector<std::string>()) << player;
      EXPECT_EQ(LabelOf(devices, player, "Column/leaveTxt"), translated.at("leaveTxt")) << player;
      EXPECT_EQ(LabelOf(devices, player, "Column/RulesPanel"), translated.at("rulesTitleTxt")) << player;
    }
    devices.PlayUntil([&] { return devices.On(0, [] { return TurnManager::CurrentTurnID() == 1; }); }, 10);
    devices.Play(0.5);
    EXPECT_EQ(devices.On(0, [] { return ToUtf8(TurnManager::instance->turnStatusText->GetText()); }),
              translated.at("yourTurnText"));
    // The footer's notice of a foul, as the striker in a pocket gives it, in capitals where the language has them.
    const std::string foul = devices.On(0, [] {
      GameManager::Get()->SetFoul(1);
      return ToUtf8(GameManager::Get()->notificationsHandler->notifyFooterTxtBox->GetText());
    });
    EXPECT_EQ(foul, std::string(language) == "ru" ? "ЗАБИТЫЙ БИТОК — ЭТО ФОЛ!" : translated.at("strikerFoulNoticeTxt"));
    const TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(outcome.finished) << Notes(outcome);
    for (int player = 0; player < 2; ++player) {
      EXPECT_EQ(EnglishLeftOn(devices, player, translated), std::vector<std::string>()) << player;
      EXPECT_EQ(LabelOf(devices, player, "Column/GameOverPanel"), translated.at("gameOverTitleTxt")) << player;
    }
    ASSERT_EQ(outcome.reports.size(), 1u);
    quiz::GeneralStatReport report;
    ASSERT_TRUE(ReadJson(outcome.reports[0], report));
    EXPECT_EQ(report.gameName, std::optional<Text>(u"Flickwell"));
    EXPECT_EQ(ToUtf8(report.language), language);
  }
}

// The first question opens while a new player still reads the rules, or has the room chat open: it stands
// above them, is answered by a finger's tap, and the right answer's shot is made on a board that no panel
// covers any more.
TEST(CarromRoom, TheFirstQuestionStandsOverEveryPanelAndItsTurnIsShot) {
  support::BotStyle sure{.wrongAnswers = 0, .missedQuestions = 0, .idleTurns = 0, .lastMoment = 0, .fouls = 0};
  support::BotStyle reading = sure, chatting = sure;
  reading.readsRulesSeconds = 600;
  chatting.opensChatAtStart = true;
  for (const auto& [what, style] : {std::pair{"reading the rules", reading}, std::pair{"the chat open", chatting}}) {
    SCOPED_TRACE(what);
    CarromTable table({.players = 2, .seed = 6, .carromBot = style});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    auto& devices = table.Devices();
    bool shot = false, passed = false, questionSeen = false;
    const double frame = support::SimulatedDevices::kFrameSeconds;
    for (double t = 0; t < 60 && !passed; t += frame) {
      devices.Play(frame);
      for (int player = 0; player < 2; ++player) table.Bot(player).Act();
      questionSeen = questionSeen || support::ReadQuestion(devices, 0).hasQuestion;
      const auto [turn, moving] = devices.On(0, [] {
        Striker* striker = Striker::Instance.Get();
        return std::make_pair(TurnManager::CurrentTurnID(), striker && striker->AmMoving);
      });
      shot = shot || (turn == 1 && moving);
      passed = turn == 2;
    }
    EXPECT_TRUE(questionSeen);
    EXPECT_TRUE(shot) << "the first turn passed with no shot";
    EXPECT_EQ(devices.On(0, [] { return quiz::QuizMngr::Instance->userInGameDetails.totalCorrectAnswers; }), 1);
    EXPECT_EQ(devices.Find(0, "RulesPanel"), nullptr) << "the rules came back";
    EXPECT_EQ(devices.Find(0, "RoomChatPanel"), nullptr) << "the chat stayed over the board";
  }
}

// In this match the shooter, which is not the master, pots one of its men and then the striker: the man
// that the foul gives back comes back, though the one just potted still slid into its pocket on the
// master's screen when the request came. Every piece asked back is put back.
TEST(CarromRoom, EveryPieceAskedBackComesBackAlsoWhileAPottedOneStillSlides) {
  CarromTable table({.players = 2, .seed = 414});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(outcome.finished) << Notes(outcome);
  int askedMen = 0, putMen = 0, askedQueen = 0, putQueen = 0;
  bool potAndFoul = false;
  std::map<std::string, std::string> lastPot;  // by device
  for (const LogLine& line : table.Devices().Lines()) {
    const std::string& said = line.message;
    askedMen += said == "asking the master to put a White back" || said == "asking the master to put a Black back";
    putMen += said.rfind("putting a White man back", 0) == 0 || said.rfind("putting a Black man back", 0) == 0;
    askedQueen += said == "asking the master to put a Queen back";
    putQueen += said == "putting the queen back";
    if (said.find(" went into a pocket") == std::string::npos) continue;
    potAndFoul = potAndFoul || (line.channel == "player2" && said == "Striker went into a pocket" &&
                                lastPot[line.channel] == "Black went into a pocket");
    lastPot[line.channel] = said;
  }
  EXPECT_TRUE(potAndFoul) << "the seed no longer plays a man and the striker potted in one shot";
  EXPECT_EQ(putMen, askedMen);
  EXPECT_EQ(putQueen, askedQueen);
  for (int player = 0; player < 2; ++player) EXPECT_FALSE(table.Devices().Logged(player, "No more than five"));
}

// Players 3 and up watch; the match still ends for all of them, with everyone's record in one report.
TEST(CarromRoom, ARoomWithAWatcherEndsForAllWithOneReport) {
  const TableOutcome outcome = Play({.players = 3, .seed = 8});
  EXPECT_TRUE(outcome.finished) << Notes(outcome);
  EXPECT_EQ(outcome.breaches, 0) << Notes(outcome);
  ASSERT_EQ(outcome.reports.size(), 1u);
  EXPECT_EQ(UsersIn(outcome.reports[0]), 3);
}

// The master device loses its network as the first game ends, before the last record is in: the other
// device becomes the master, hears again what it had told the old one, and posts the one report.
TEST(CarromRoom, TheMasterGoingBeforeTheLastRecordStillGivesOneReport) {
  TableSetup setup{.players = 2, .seed = 3};
  setup.faults = {.delays = {0, 0.3}, .leaver = 0, .leaveAfterFinish = true, .losesNetwork = true};
  CarromTable table(setup);
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(outcome.finished) << Notes(outcome);
  EXPECT_EQ(outcome.breaches, 0) << Notes(outcome);
  ASSERT_EQ(outcome.reports.size(), 1u);
  EXPECT_TRUE(table.Devices().Logged(1, "is the master device now"));
}

// The one who stays sees the other's card marked as left. The leaver tapped Leave, so its answers are in the
// report (the table checks its figures as for a player who stayed); so are the host's when the host leaves.
TEST(CarromRoom, AShooterLeavingEndsTheMatchForTheOther) {
  TableSetup host{.players = 2, .seed = 6};
  host.faults = {.leaver = 0, .leaveAfterSeconds = 30};
  const TableOutcome hosted = Play(host);
  EXPECT_EQ(hosted.breaches, 0) << Notes(hosted);
  ASSERT_EQ(hosted.reports.size(), 1u);
  EXPECT_EQ(UsersIn(hosted.reports[0]), 2) << "the host left, and its answers with it";

  TableSetup setup{.players = 2, .seed = 5};
  setup.faults = {.leaver = 1, .leaveAfterSeconds = 40};
  CarromTable table(setup);
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(outcome.finished) << Notes(outcome);
  EXPECT_EQ(outcome.breaches, 0) << Notes(outcome);
  ASSERT_EQ(outcome.reports.size(), 1u);
  EXPECT_EQ(UsersIn(outcome.reports[0]), 2) << "the leaver's answers are lost";
  auto marked = [&](const char* card) {
    return table.Devices().On(0, [&] {
      Node* canvas = table.Devices().At(0).Find("MatchCanvas");
      Node* marker = canvas ? canvas->FindChild(std::string("Column/PlayerCards/") + card + "/LeftMarker") : nullptr;
      return marker && marker->ActiveSelf();
    });
  };
  EXPECT_TRUE(marked("PlayerTwo"));
  EXPECT_FALSE(marked("PlayerOne"));
}

// The other player leaves while the turn that it handed over still waits to begin, here the first turn's
// wait as the match comes up: the game that the leave ended begins no turn after it, so no question and no
// advert come up over the end panel and its way back.
TEST(CarromRoom, ATurnDueAfterTheOtherLeftBeginsNoMore) {
  for (const double leaveAfter : {0.2, 0.6, 1.0}) {
    TableSetup setup{.players = 2, .seed = 5};
    setup.faults = {.leaver = 1, .leaveAfterSeconds = leaveAfter};
    CarromTable table(setup);
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(outcome.finished) << leaveAfter << "\n" << Notes(outcome);
    EXPECT_EQ(outcome.breaches, 0) << leaveAfter << "\n" << Notes(outcome);
    bool over = false;
    for (const LogLine& line : table.Devices().Lines()) {
      if (line.channel != "player1") continue;
      over = over || line.message == "The match is over: showing the end panel";
      if (!over) continue;
      EXPECT_NE(line.message.rfind("turn ", 0), 0u) << leaveAfter << ": " << line.message;
      EXPECT_NE(line.message.rfind("asking question", 0), 0u) << leaveAfter << ": " << line.message;
    }
    EXPECT_TRUE(over) << leaveAfter;
  }
}

// A finger on the striker while the turn's clock runs out: letting go afterwards, on a device that no
// longer shoots, sends nothing off, and the new shooter's turn goes on undisturbed.
// Two players met in a room of seed 3, for a finger on the striker: the devices, a frame's time, the
// shots that a device has sent off, and a finger's press, move or lift on a player's screen.
struct StrikerRoom {
  CarromTable table{{.players = 2, .seed = 3}};
  support::SimulatedDevices& devices = table.Devices();
  const double frame = support::SimulatedDevices::kFrameSeconds;
  int ShotsBy(int player) { return match::ShotsBy(devices, player); }
  void Finger(int player, InputEvent::Kind kind, Vec2 at) { match::Finger(devices, player, kind, at); }
};

TEST(CarromRoom, AStrikerHeldPastTheTurnSendsNothingOffWhenLetGo) {
  StrikerRoom room;
  ASSERT_TRUE(room.table.Meet()) << Notes(room.table.Notes());
  // Play until a device may shoot, its bot between gestures; its player then presses on the striker.
  int holder = -1;
  Vec2 strikerAt;
  for (double t = 0; t < 240 && holder < 0; t += room.frame) {
    room.devices.Play(room.frame);
    for (int player = 0; player < 2 && holder < 0; ++player) {
      const auto seen = room.devices.On(player, [] {
        GameManager* game = GameManager::Get();
        Striker* striker = Striker::Instance.Get();
        const bool armed = game && striker && game->IsShooter() && game->ShotAllowed() && striker->canDrag &&
                           !striker->AmMoving && !striker->isGettingPositioned;
        return std::make_pair(armed, armed ? WorldToScreen(striker->GetNode().WorldPosition()) : Vec2{});
      });
      if (seen.first && !room.table.Bot(player).Busy())
        holder = player, strikerAt = seen.second;
      else
        room.table.Bot(player).Act();
    }
  }
  ASSERT_GE(holder, 0) << "no device came to shoot";
  const int other = 1 - holder;
  auto turnOn = [&](int player) { return room.devices.On(player, [] { return TurnManager::CurrentTurnID(); }); };
  const int turn = turnOn(holder);
  room.Finger(holder, InputEvent::Kind::PointerDown, strikerAt);
  room.devices.Play(room.frame);
  ASSERT_TRUE(room.devices.On(holder, [] { return Striker::Instance->isDragging; })) << "the press did not take";
  const Vec2 back = strikerAt + Vec2{0, 120};
  room.Finger(holder, InputEvent::Kind::PointerMove, back);
  // The finger rests on the striker, drawn back, until the clock hands the turn on.
  ASSERT_TRUE(room.devices.PlayUntil([&] { return turnOn(holder) != turn && turnOn(other) != turn; }, 60))
      << "the turn did not pass while the finger was down";
  const int shotsBefore = room.ShotsBy(holder);
  room.Finger(holder, InputEvent::Kind::PointerUp, back);
  room.devices.Play(1);
  EXPECT_EQ(room.ShotsBy(holder), shotsBefore) << "the device that no longer shoots sent the striker off";
  EXPECT_FALSE(room.devices.On(holder, [] { return GameManager::Get()->ShotInFlight(); }));
  EXPECT_FALSE(room.devices.On(holder, [] { return Striker::Instance->isDragging; }));
  // The new shooter still gets its question and its shot.
  bool asked = false;
  for (double t = 0; t < 30 && !asked; t += room.frame) {
    room.devices.Play(room.frame);
    room.table.Bot(other).Act();
    asked = room.table.Bot(other).Counts().asked > 0 || room.ShotsBy(other) > 0;
  }
  EXPECT_TRUE(asked) << "the new shooter's turn did not go on";
}

// A shot is one shot: once the striker has come to rest (or dropped into a pocket) while the shot is still
// being judged, pressing it and dragging back sends nothing off.
TEST(CarromRoom, AStrikerAtRestBeforeItsShotIsJudgedCannotBeShotAgain) {
  StrikerRoom room;
  ASSERT_TRUE(room.table.Meet()) << Notes(room.table.Notes());
  int tried = 0;
  int before[2] = {0, 0};
  for (double t = 0; t < 400 && tried < 3; t += room.frame) {
    room.devices.Play(room.frame);
    for (int player = 0; player < 2; ++player) {
      if (room.ShotsBy(player) == before[player]) {
        room.table.Bot(player).Act();
        continue;
      }
      // Its shot is away: the player waits for the striker to stop while the shot is still being judged.
      const auto seen = room.devices.On(player, [] {
        GameManager* game = GameManager::Get();
        Striker* striker = Striker::Instance.Get();
        const bool resting = game && striker && game->ShotInFlight() && striker->Speed() == 0;
        return std::make_pair(resting, resting ? WorldToScreen(striker->GetNode().WorldPosition()) : Vec2{});
      });
      const bool judged = !room.devices.On(player, [] { return GameManager::Get()->ShotInFlight(); });
      if (!seen.first && !judged) continue;
      const int shots = room.ShotsBy(player);
      if (seen.first) {
        room.Finger(player, InputEvent::Kind::PointerDown, seen.second);
        for (int step = 1; step <= 6; ++step)
          room.Finger(player, InputEvent::Kind::PointerMove, seen.second + Vec2{0, 20.f * static_cast<float>(step)});
        room.Finger(player, InputEvent::Kind::PointerUp, seen.second + Vec2{0, 120});
        room.devices.Play(0.2);
        EXPECT_EQ(room.ShotsBy(player), shots) << "a second shot went off before the first was judged";
        tried += 1;
      }
      before[player] = room.ShotsBy(player);
    }
  }
  EXPECT_GE(tried, 1) << "no striker came to rest before its shot was judged";
}

// Once the match is over, the line above the board no longer says whose turn it is, on the winner's
// device nor on the other: nobody plays any more.
TEST(CarromRoom, TheTurnLineIsEmptyBehindTheEndPanel) {
  CarromTable table({.players = 2, .seed = 7});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  ASSERT_TRUE(outcome.finished) << Notes(outcome);
  for (int player = 0; player < 2; ++player) {
    ASSERT_TRUE(table.Bot(player).SeesEndPanel()) << player;
    const std::string line =
        table.Devices().On(player, [] { return ToUtf8(TurnManager::instance->turnStatusText->GetText()); });
    EXPECT_EQ(line, "") << "player " << player + 1;
  }
}

// The second before a fresh turn's question opens, the shooter's placement slider is shown, but the
// turn takes no aim until the question is answered: the slider shows that it takes nothing, and so does
// the striker. Once the shooter may shoot, both are as usual.
TEST(CarromRoom, TheShootersControlsLookIdleUntilItsQuestionIsAnswered) {
  support::BotStyle sure{.wrongAnswers = 0, .missedQuestions = 0, .idleTurns = 0, .lastMoment = 0, .fouls = 0};
  CarromTable table({.players = 2, .seed = 8, .carromBot = sure});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  struct Seen {
    bool shown = false, usable = false, strikerDimmed = false, mayShoot = false, questionDue = false;
  };
  const auto look = [&](int player) {
    return devices.On(player, [] {
      Seen seen;
      GameManager* game = GameManager::Get();
      if (!game || !game->IsShooter() || game->ShotInFlight()) return seen;
      for (auto& slider : game->playInformation.sliders)
        if (slider && slider->GetNode().ActiveInHierarchy()) seen.shown = true, seen.usable = slider->Interactable();
      if (Striker* striker = game->strikerRef.Get(); striker && striker->spriteRen)
        seen.strikerDimmed = striker->spriteRen->color.a < 1;
      seen.mayShoot = game->ShotAllowed();
      seen.questionDue = game->Phase() == TurnPhase::Question || game->Phase() == TurnPhase::Answering;
      return seen;
    });
  };
  int idleSeen = 0, aimingSeen = 0;
  const double frame = support::SimulatedDevices::kFrameSeconds;
  for (double t = 0; t < 120 && (idleSeen < 20 || aimingSeen < 20); t += frame) {
    devices.Play(frame);
    for (int player = 0; player < 2; ++player) {
      table.Bot(player).Act();
      const Seen seen = look(player);
      if (!seen.shown || support::ReadQuestion(devices, player).open) continue;
      if (seen.mayShoot) {
        aimingSeen += 1;
        EXPECT_TRUE(seen.usable) << "player " << player + 1 << " may shoot, at " << t;
        EXPECT_FALSE(seen.strikerDimmed) << "player " << player + 1 << " may shoot, at " << t;
      } else if (seen.questionDue) {
        idleSeen += 1;
        EXPECT_FALSE(seen.usable) << "player " << player + 1 << " waits for its question, at " << t;
        EXPECT_TRUE(seen.strikerDimmed) << "player " << player + 1 << " waits for its question, at " << t;
      }
    }
  }
  EXPECT_GE(idleSeen, 20) << "no wait for a question seen";
  EXPECT_GE(aimingSeen, 20) << "no aiming seen";
}

// The end panel hides the room chat, and the players stay on it longer than the chat's server waits for
// a silent connection. After Play again the chat of the next room carries what is written.
TEST(CarromRoom, AChatHiddenByTheEndPanelWorksAgainInTheNextRoom) {
  CarromTable table({.players = 2, .seed = 7});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  ASSERT_TRUE(table.PlayMatch().finished);
  auto& devices = table.Devices();
  devices.Play(20);
  for (int player : {0, 1}) ASSERT_TRUE(devices.Tap(player, "playAgainTxt")) << "player " << player + 1;
  ASSERT_TRUE(
      devices.PlayUntil([&] { return support::BackAtTheForm(devices, 0) && support::BackAtTheForm(devices, 1); }, 10));
  devices.Play(1);
  for (int player : {0, 1}) ASSERT_TRUE(support::TakeTheSavedForm(devices, player)) << "player " << player + 1;
  ASSERT_TRUE(support::Host(devices, 0, "Again", 2));
  ASSERT_TRUE(support::Join(devices, 1, "Again"));
  ASSERT_TRUE(devices.PlayUntil(
      [&] { return support::RoomChatConnected(devices, 0) && support::RoomChatConnected(devices, 1); }, 5));
  devices.Play(1);
  EXPECT_TRUE(support::ChatLineArrives(devices, 1, 0, "once more"));
}

// The checks themselves: a piece that one device loses without the room knowing is a disagreement.
TEST(CarromRoom, ADiscLostOnOneDeviceIsCaughtAsADesync) {
  TableSetup setup{.players = 2, .seed = 3, .maxMatchSeconds = 60};
  setup.sabotageAfterSeconds = 5;
  setup.sabotage = [](support::SimulatedDevices& devices) {
    devices.On(1, [&] {
      std::vector<Node*> blacks = devices.At(1).FindAllWithTag(kBlackTag);
      if (!blacks.empty()) devices.At(1).Destroy(blacks.front());
    });
  };
  const TableOutcome outcome = Play(setup);
  EXPECT_GE(outcome.desyncs, 1) << Notes(outcome);
}

// The rules are still up when the first question comes over them, and the player's finger, on its way to
// "Got it!", comes down on the answer that now lies there just as the answers start taking presses. That
// press is no answer; one a moment later is, and the question's clock runs on for the whole question.
TEST(CarromRoom, ATapOnItsWayToGotItIsNoAnswerToTheQuestionThatOpensUnderIt) {
  support::BotStyle sure{.wrongAnswers = 0, .missedQuestions = 0, .idleTurns = 0, .lastMoment = 0, .fouls = 0};
  sure.readsRulesSeconds = 600;
  CarromTable table({.players = 2, .seed = 6, .carromBot = sure});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  const double frame = support::SimulatedDevices::kFrameSeconds;
  std::optional<Vec2> gotItAt;
  for (double t = 0; t < 30 && !support::ReadQuestion(devices, 0).open; t += frame) {
    devices.Play(frame);
    table.Bot(1).Act();
    Node* canvas = devices.Find(0, "MatchCanvas");
    Node* gotIt = canvas ? canvas->FindChild("Column/RulesPanel/Holder/Card/gotItTxt") : nullptr;
    if (gotIt && devices.On(0, [&] { return gotIt->ActiveInHierarchy(); }))
      gotItAt = devices.On(0, [&] {
        devices.InterfaceOf(0).Layout();
        return devices.InterfaceOf(0).PixelCentre(*gotIt);
      });
  }
  ASSERT_TRUE(gotItAt) << "the rules never showed";
  ASSERT_TRUE(support::ReadQuestion(devices, 0).open) << "no question came";
  ASSERT_TRUE(support::PlayUntilAnswersTakePresses(devices, 0, 10)) << "the answers never took presses";
  ASSERT_TRUE(support::AnAnswerLiesAt(devices, 0, *gotItAt)) << "no answer lies where the rules' button was";
  EXPECT_FALSE(support::TapTakesAnswer(devices, 0, *gotItAt)) << "the tap meant for the rules answered";
  devices.PlayFramesOf(0, 24);
  EXPECT_TRUE(support::QuestionClockRuns(devices, 0)) << "the question's clock stopped";
  EXPECT_TRUE(support::TapTakesAnswer(devices, 0, *gotItAt)) << "a quick answer did not count";
}

}  // namespace
}  // namespace flickwell::match
