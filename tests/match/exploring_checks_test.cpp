// The checks that the tables hold at every moment, each shown to catch a fault of its kind planted in a
// match, and the exploring sessions whose breaches were mended, replayed by their seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "content/arabic_translator_ctrl.h"
#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "lobby/room_details.h"
#include "lobby/voice_service_manager.h"
#include "match/client_manager.h"
#include "match/disc_sync.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/server_manager.h"
#include "match/striker.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/voice.h"
#include "quiz/post_data_ctrl.h"
#include "quiz/quiz_mngr.h"
#include "shell/ui_text_holder.h"
#include "support/carrom_table.h"
#include "support/quiz_reader.h"
#include "support/race_table.h"
#include "support/soak_faults.h"

namespace flickwell::match {
namespace {

using support::CarromTable;
using support::Notes;
using support::RaceTable;
using support::SimulatedDevices;
using support::TableOutcome;
using support::TableSetup;

bool Told(const std::vector<std::string>& notes, const std::string& part) {
  for (const std::string& note : notes)
    if (note.find(part) != std::string::npos) return true;
  return false;
}
bool Told(const TableOutcome& outcome, const std::string& part) { return Told(outcome.notes, part); }

// The device that does not shoot now, or -1 before the first turn.
int Watcher(SimulatedDevices& devices) {
  for (int player = 0; player < 2; ++player)
    if (devices.On(player, [] {
          GameManager* game = GameManager::Get();
          return game && game->TurnId() != 0 && !game->IsShooter();
        }))
      return player;
  return -1;
}

struct Plant {
  const char* name;
  std::function<void(SimulatedDevices&)> fault;
  const char* caught;  // a part of the breach's line
};

// Each plant goes in 20 s into a match that plays on without it; the check of its kind must say so.
TEST(ExploringChecks, EachCatchesAFaultPlantedInAMatch) {
  const Plant plants[] = {
      {"a component's call that failed",
       [](SimulatedDevices& devices) { devices.On(1, [] { Log::Error("failure in GameManager: a planted fault"); }); },
       "the engine caught a failure"},
      {"a second chat canvas carried into the match",
       [](SimulatedDevices& devices) {
         devices.On(0, [&] {
           for (Node* root : devices.At(0).Roots())
             if (root->IsKept() && !root->IsDestroying()) {
               devices.At(0).CreateNode(root->name).KeepAcrossScenes();
               return;
             }
         });
       },
       "'s device carries two of "},
      {"a microphone opened with no press",
       [](SimulatedDevices& devices) {
         devices.On(0, [] {
           if (VoiceClient* voice = lobby::VoiceServiceManager::CurrentClient()) voice->SetInputMuted(false);
         });
       },
       "'s microphone is open"},
      {"a release that sends the striker off twice",
       [](SimulatedDevices& devices) {
         for (int player = 0; player < 2; ++player)
           devices.On(player, [] {
             Striker* striker = Striker::Instance.Get();
             if (!striker) return;
             striker->strikerState.Subscribe(*striker, [striker](StrikerState state, float) {
               if (state == StrikerState::SHOT) striker->Shoot(striker->dir);
             });
           });
       },
       "sent the striker off a second time before its shot was judged"},
      {"a shooter's device that sends the striker off before its player has answered",
       [](SimulatedDevices& devices) {
         for (int player = 0; player < 2; ++player)
           devices.On(player, [] {
             GameManager* game = GameManager::Get();
             Striker* striker = Striker::Instance.Get();
             if (game && striker && game->IsShooter()) striker->Shoot(striker->dir);
           });
       },
       "sent the striker off with no right answer on its turn"},
      {"a device that leaves its room's voice channel",
       [](SimulatedDevices& devices) {
         devices.On(1, [] {
           if (VoiceClient* voice = lobby::VoiceServiceManager::CurrentClient()) voice->DisconnectAllChannels();
         });
       },
       "'s device is not in its room's voice channel"},
      {"a device that joins another room's voice channel too",
       [](SimulatedDevices& devices) {
         devices.On(0, [] {
           if (VoiceClient* voice = lobby::VoiceServiceManager::CurrentClient())
             voice->JoinChannel("AnotherRoom42", false);
         });
       },
       // The service lets a device into one channel at a time: it leaves its room's.
       "'s device is not in its room's voice channel"},
      {"a popup whose shade lets taps through",
       [](SimulatedDevices& devices) {
         devices.On(0, [&] {
           Node* canvas = devices.At(0).Find("MatchCanvas");
           Node* rules = canvas ? canvas->FindChild("Column/RulesPanel") : nullptr;
           if (!rules) return;
           rules->Show();
           if (auto* shade = rules->Get<ui::Image>()) shade->pointerTarget = false;
           // Left open: its own button is gone.
           if (Node* gotIt = rules->FindChild("Holder/Card/gotItTxt")) gotIt->Hide();
         });
       },
       " under the open RulesPanel"},
      {"a popup left open with nothing to press",
       [](SimulatedDevices& devices) {
         devices.On(1, [&] {
           Node* canvas = devices.At(1).Find("MatchCanvas");
           Node* rules = canvas ? canvas->FindChild("Column/RulesPanel") : nullptr;
           if (!rules) return;
           rules->Show();
           // Its buttons are gone; its shade still takes the taps.
           for (const char* button : {"Holder/Card/gotItTxt", "Holder/Card/tutorialTitleTxt"})
             if (Node* gone = rules->FindChild(button)) gone->Hide();
         });
       },
       " has stood for "},
      {"a device that aims on the other's turn",
       [](SimulatedDevices& devices) {
         const int watcher = Watcher(devices);
         if (watcher >= 0) devices.On(watcher, [] { Striker::Instance->isDragging = true; });
       },
       "'s device aims the striker on another player's turn"},
      {"a man that one device takes for a second queen",
       [](SimulatedDevices& devices) {
         devices.On(1, [&] {
           for (match::DiscSync* disc : devices.At(1).FindComponents<match::DiscSync>())
             if (disc->GetNode().tag == match::kWhiteTag) {
               disc->GetNode().tag = match::kQueenTag;
               return;
             }
         });
       },
       " and 2 queens"},
  };
  for (const Plant& plant : plants) {
    TableSetup setup{.players = 2, .seed = 3, .maxMatchSeconds = 60};
    setup.sabotageAfterSeconds = 20;
    setup.sabotage = plant.fault;
    CarromTable table(setup);
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(Told(outcome, plant.caught)) << plant.name << "\n" << Notes(outcome.notes);
  }
}

// Without a plant the same stretch of the match breaks none of them, in English and in Arabic.
TEST(ExploringChecks, AMatchWithoutAPlantBreaksNone) {
  for (const char* language : {"", "ar"}) {
    CarromTable table({.players = 2, .seed = 3, .language = language, .maxMatchSeconds = 60});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const TableOutcome outcome = table.PlayMatch();
    for (const char* part :
         {"the engine caught", "carries two of", "microphone", "a second time", "no right answer", "aims the striker",
          "voice channel", "room list", "unshaped", "no device has answered", "with nothing to press"})
      EXPECT_FALSE(Told(outcome, part)) << language << ": " << part << "\n" << Notes(outcome.notes);
  }
}

// Every device drops the turn's change, 20 s into the game: the turn after the one under way never comes,
// and nobody can answer, shoot or roll.
TEST(ExploringChecks, TheProgressCheckCatchesAGameThatStopsInCarromAndInTheRace) {
  for (const bool race : {false, true}) {
    TableSetup setup{.players = 2, .seed = 3, .maxMatchSeconds = 120};
    setup.sabotageAfterSeconds = 20;
    setup.sabotage = [race](SimulatedDevices& devices) {
      for (int player = 0; player < 2; ++player)
        devices.On(player, [race] {
          ClientManager* relay = ClientManager::Instance.Get();
          NetworkView* view = relay ? relay->GetNode().Get<NetworkView>() : nullptr;
          if (!view) return;
          if (race)
            view->AnswerWith<std::string>("ReceiveUpdateTurn", [](std::string) {});
          else
            view->AnswerWith<>("ReceiveCarromTurnUpdate", [] {});
        });
    };
    std::unique_ptr<support::RoomTable> table;
    if (race)
      table = std::make_unique<RaceTable>(setup);
    else
      table = std::make_unique<CarromTable>(setup);
    ASSERT_TRUE(table->Meet()) << Notes(table->Notes());
    const TableOutcome outcome = table->PlayMatch();
    EXPECT_TRUE(Told(outcome, "no device has answered, been able to shoot or roll")) << race << "\n"
                                                                                     << Notes(outcome.notes);
  }
}

// The device whose turn it is not keeps its die lit: its player's part of the board no longer follows the turn.
TEST(ExploringChecks, TheRaceCatchesADieOfferedOnAnotherPlayersTurn) {
  TableSetup setup{.players = 2, .seed = 3, .maxMatchSeconds = 60};
  setup.sabotageAfterSeconds = 20;
  setup.sabotage = [](SimulatedDevices& devices) {
    for (int player = 0; player < 2; ++player)
      devices.On(player, [] {
        legacy::Game* board = legacy::Game::instance.Get();
        legacy::Manager* turns = board ? board->manager.Get() : nullptr;
        legacy::Player* me = turns ? turns->player.Get() : nullptr;
        if (!me || turns->playerTurnID == me->pl_ID || !me->buttonBounceDice) return;
        me->SetEnabled(false);
        me->buttonBounceDice->SetInteractable(true);
      });
  };
  RaceTable table(setup);
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(Told(outcome, "'s device offers its die on another player's turn")) << Notes(outcome.notes);
}

// A room list that drops a waiting room: the joiner's rows of rooms go as soon as they come.
// The device whose turn it is takes its roll as decided and its question as answered right, with no
// answer given, and moves its first pin.
TEST(ExploringChecks, TheRaceCatchesAPinMovedWithNoRightAnswer) {
  TableSetup setup{.players = 2, .seed = 3, .maxMatchSeconds = 60};
  setup.sabotageAfterSeconds = 20;
  setup.sabotage = [](SimulatedDevices& devices) {
    for (int player = 0; player < 2; ++player)
      devices.On(player, [] {
        legacy::Game* board = legacy::Game::instance.Get();
        legacy::Manager* turns = board ? board->manager.Get() : nullptr;
        legacy::Player* me = turns ? turns->player.Get() : nullptr;
        if (!me || turns->playerTurnID != me->pl_ID || me->pl_ID < 1) return;
        board->verif = true;
        board->questionOpen = false;
        board->facedice = 6;
        me->buttonmov(board->p[me->pl_ID - 1][0].Get());
      });
  };
  RaceTable table(setup);
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(Told(outcome, " moved a pin with no right answer for it")) << Notes(outcome.notes);
}

TEST(ExploringChecks, TheRoomListCheckCatchesAWaitingRoomThatTheListLeavesOut) {
  TableSetup setup{.players = 2, .seed = 3};
  setup.meetingSabotage = [](SimulatedDevices& devices) {
    devices.On(1, [&] {
      for (lobby::RoomDetails* row : devices.At(1).FindComponents<lobby::RoomDetails>())
        devices.At(1).Destroy(&row->GetNode());
    });
  };
  CarromTable table(setup);
  EXPECT_FALSE(table.Meet());
  EXPECT_TRUE(Told(table.Notes(), "has a free seat, and player 2's room list has not shown it"))
      << Notes(table.Notes());
}

// On a device in Arabic the labels of the match lose their right-to-left copies and stop shaping their texts.
TEST(ExploringChecks, TheArabicCheckCatchesLabelsThatShowTheirTextsUnshaped) {
  TableSetup setup{.players = 2, .seed = 3, .language = "ar", .maxMatchSeconds = 60};
  setup.sabotageAfterSeconds = 20;
  setup.sabotage = [](SimulatedDevices& devices) {
    devices.On(0, [] {
      for (const shell::UITextField& slot : shell::UITextHolder::Instance->allText)
        for (const auto& label : slot.textComponent) {
          if (!label || !label->GetNode().ActiveInHierarchy()) continue;
          label->shapesRightToLeft = false;
          if (Node* copy = label->GetNode().FindChild(label->Name() + content::ArabicTranslatorCtrl::kCopySuffix))
            copy->Hide();
        }
    });
  };
  CarromTable table(setup);
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(Told(outcome, "on player 1's device in Arabic the label ")) << Notes(outcome.notes);
}

// On player 2's device, a frame after its first answer, `change` is done to that answer's record.
std::function<void(SimulatedDevices&)> AfterTheFirstAnswer(std::function<void(quiz::User&)> change) {
  return [change](SimulatedDevices& devices) {
    devices.On(1, [change] {
      quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
      if (!quiz) return;
      auto done = std::make_shared<bool>(false);
      quiz::QuizMngr::OnSetAnswerState.Subscribe(*quiz, [quiz, done, change](bool) {
        if (*done) return;
        *done = true;
        quiz->Invoke([quiz, change] { change(quiz->userInGameDetails); }, 0);
      });
    });
  };
}

// The report's check, answer by answer: a record that loses an answer or names another question for one,
// and a second report of the same match, are each caught in a match that otherwise reports as it should.
TEST(ExploringChecks, TheReportCheckCatchesALostAnswerAndADoubledReport) {
  const Plant plants[] = {
      {"a record that loses an answer", AfterTheFirstAnswer([](quiz::User& record) {
         auto& answers = record.answersResponseStats;
         (answers.front().isCorrect ? record.totalCorrectAnswers : record.totalWrongAnswers) -= 1;
         record.totalAttemptedQuestions -= 1;
         answers.erase(answers.begin());
       }),
       "the answers"},
      // The counts stay as they were: only the answers themselves tell.
      {"a record that names another question for an answer",
       AfterTheFirstAnswer([](quiz::User& record) { record.answersResponseStats.front().questionID += 100000; }),
       "the answers"},
      {"a master that posts the report twice",
       [](SimulatedDevices& devices) {
         Device& master = devices.At(0);
         devices.On(0, [&master] {
           ServerManager* server = ServerManager::Instance.Get();
           if (!server) return;
           ServerManager::onFinalScoreFromClient.Subscribe(*server, [server, &master](const quiz::User&) {
             if (server->AllUsersDataList.size() != 2) return;
             std::vector<quiz::User> records = server->AllUsersDataList;
             std::reverse(records.begin(), records.end());
             quiz::PostDataCtrl::PostReportData(master, records, ServerManager::sendLinkReport());
           });
         });
       },
       "2 reports reached the server"},
  };
  for (const Plant& plant : plants) {
    TableSetup setup{.players = 2, .seed = 10};
    setup.sabotageAfterSeconds = 1;
    setup.sabotage = plant.fault;
    CarromTable table(setup);
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(outcome.finished) << plant.name << "\n" << Notes(outcome.notes);
    EXPECT_TRUE(Told(outcome, plant.caught)) << plant.name << "\n" << Notes(outcome.notes);
  }
}

// A report's line agrees with its bot answer for answer, in order; an answer that the bot could not be sure
// the game took may be there or not, and nothing else may.
TEST(ExploringChecks, AReportLineAgreesWithItsBotAnswerForAnswer) {
  using support::GivenAnswer;
  const GivenAnswer a{7, true}, b{9, false}, maybe{12, false, true};
  struct Case {
    std::vector<GivenAnswer> reported, given;
    bool same;
  };
  const Case cases[] = {
      {{a, b}, {a, b}, true},
      {{}, {}, true},
      {{a}, {a, b}, false},               // one lost
      {{a, b, b}, {a, b}, false},         // one counted twice
      {{b, a}, {a, b}, false},            // out of order
      {{a, {9, true}}, {a, b}, false},    // wrong turned right
      {{a, {10, false}}, {a, b}, false},  // another question
      {{a, b}, {a, maybe, b}, true},      // the unsure one missing
      {{a, {12, false}, b}, {a, maybe, b}, true},
      {{a, {12, true}, b}, {a, maybe, b}, false},
      {{a, b, {12, false}}, {a, maybe, b}, false},  // there, but out of its place
  };
  for (const Case& c : cases) EXPECT_EQ(support::SameAnswers(c.reported, c.given), c.same) << &c - cases;
}

// An exploring session as `flickwell-soak --explore` plays its seed, with the soak's faults (`--faults`) or
// without them: every fourth of them in Arabic.
TableSetup ExploredSetup(std::uint64_t seed, bool faults) {
  TableSetup setup{.players = 2, .seed = seed, .explore = true};
  if (faults) setup.faults = support::SoakFaults(seed, 2);
  if (seed % 4 == 1) setup.language = "ar";
  return setup;
}

TableOutcome PlayExplored(bool race, std::uint64_t seed, bool faults = true) {
  std::unique_ptr<support::RoomTable> table;
  if (race)
    table = std::make_unique<RaceTable>(ExploredSetup(seed, faults));
  else
    table = std::make_unique<CarromTable>(ExploredSetup(seed, faults));
  if (!table->Meet()) return {.notes = table->Notes()};
  return table->PlayMatch();
}

// The session came to its end with no check broken.
void ExpectPlayedClean(const TableOutcome& outcome, std::uint64_t seed) {
  EXPECT_TRUE(outcome.finished) << seed << "\n" << Notes(outcome.notes);
  EXPECT_EQ(outcome.breaches, 0) << seed << "\n" << Notes(outcome.notes);
}

// Exploring sessions that once broke a check, played again by their seeds: a drag on the striker held past
// the turn change (carrom 3007 and 9011), a question over the race's rules that the bot left to run
// out while the report counted it (race 3013), and a game restarted in the lobby whose old quiz the table
// still held, read after the restart had freed it (carrom 870130; the sanitizers see it), and, under the
// soak's faults and in Arabic as the soak plays it, a leave tapped in the frame in which the explorer opened
// the chat: the chat's panel took the tap, the table took the player for gone, and its questions ran out
// for twenty minutes while the report counted them (carrom 880393); a player back at the form after the
// race who tapped the saved form's Yes in the moment the game's "connecting" message still covered it, on a
// link that stalls now and then (race 2400095); a master that won and tapped Leave at once, before the
// other's record was in, whose own record the next master never had (carrom 2710230); and a shot whose
// judgement left the turn to its clock, after which the striker at rest was pressed and sent off again
// (carrom 9003). A host whose page went to the background in the waiting room by its table's trip, and by
// its explorer's fiddling a moment after it came back, was silent for 12 s and lost its room (race 3600124):
// an explorer counts its table's stays in the background as its own. And a race whose devices were taken to
// disagree on the turn while one page had been away and its stalling link had not yet brought the change:
// the time away counted towards the disagreement's grace (race 4000004).
TEST(ExploringChecks, SessionsThatOnceBrokeACheckPlayClean) {
  struct Session {
    bool race;
    std::uint64_t seed;
    bool faults = false;
  };
  for (const Session session :
       {Session{false, 3007}, Session{false, 9011}, Session{true, 3013}, Session{false, 870130},
        Session{false, 880393, true}, Session{true, 2400095, true}, Session{false, 2710230, true}, Session{false, 9003},
        Session{true, 4000004, true}, Session{true, 3600124}})
    ExpectPlayedClean(PlayExplored(session.race, session.seed, session.faults), session.seed);
}

// The microphones that opened with their owner's press, which the check missed: on a device that frames
// slower than the table, the press was taken some frames after it went in (carrom 800380, as 800481 and 800377),
// and the race bot's tap on a pin landed on the microphone's button, since the voice panel that an
// explorer's tap opened in the same frame of a slow device lay over the pin by then (race 910096).
TEST(ExploringChecks, MicrophonesOpenedByAPressOnASlowDevicePlayClean) {
  struct Session {
    bool race;
    std::uint64_t seed;
  };
  for (const Session session : {Session{false, 800380}, Session{true, 910096}}) {
    ExpectPlayedClean(PlayExplored(session.race, session.seed), session.seed);
  }
}

// A device whose links stalled as the match scene came up logged in to voice only then, when the lobby that
// names the room's channel had gone with the start scene, and never joined the channel (carrom 800168,
// 800577, 800377).
TEST(ExploringChecks, AVoiceLoginThatCameThroughAsTheMatchCameUpJoinsTheRoomsChannel) {
  for (const std::uint64_t seed : {800168u, 800377u}) {
    ExpectPlayedClean(PlayExplored(false, seed), seed);
  }
}

// The voice service dropped a device whose page stood in the background over a stalled link while it
// stayed in its room, and it never came back into the room's channel (carrom 840104).
TEST(ExploringChecks, AVoiceConnectionDroppedInTheMatchComesBack) {
  ExpectPlayedClean(PlayExplored(false, 840104), 840104);
}

// Carrom 800173, under the soak's faults and in Arabic: player 2's page goes to the background as the match
// begins and hears the first two turn changes at once when it comes back. It used to take the first only,
// since the second came while the first was under way, and stayed a turn behind: each waited for the other
// to shoot. Every change that the room announces happens, in order.
TEST(ExploringChecks, APageThatHeardTwoTurnChangesAtOnceMakesBoth) {
  ExpectPlayedClean(PlayExplored(false, 800173), 800173);
}

// The connection broke after the end panel came up: the message of the lost connection lies over the
// panel, and its own button is the way back (race 950015 and 950088; carrom 840123 as the soak once played it).
TEST(ExploringChecks, AConnectionLostOverTheEndPanelLeadsBackByItsMessage) {
  for (const std::uint64_t seed : {950015u, 950088u}) {
    ExpectPlayedClean(PlayExplored(true, seed), seed);
  }
}

// A tap aimed where nothing was, as the match scene came up on a slow device, landed on the Leave button
// that had come up there: the device went back to the lobby, and the table waited for it to play (carrom
// 890111).
TEST(ExploringChecks, ALeaveByAStrayTapCountsAsALeave) { ExpectPlayedClean(PlayExplored(false, 890111), 890111); }

// Race 9021: player 2's page goes to the background as its pin walks; when it comes back the turn has
// passed to it again, and the walk's end used to darken its die until the clock handed the turn on. A walk's
// end frees or darkens the die only while the turn is still the mover's.
TEST(ExploringChecks, ARaceWhosePageCameBackDuringItsWalkPlaysOn) {
  // As it was found: in English.
  RaceTable table({.players = 2, .seed = 9021, .explore = true});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  ExpectPlayedClean(table.PlayMatch(), 9021);
}

// Race 1400426: player 2's turn clock ran out with its die on, and its page went to the background before it
// framed again. The turn had passed, but the die stayed on for the whole time away, and a tap in its first
// frame back, taken before the die looked at the turn, would have rolled on the other's turn. The die goes
// off as the turn is handed on.
TEST(ExploringChecks, ADieHandedOnAsThePageWentAwayIsOffWhileItIsAway) {
  ExpectPlayedClean(PlayExplored(true, 1400426), 1400426);
}

// A bot's answer counts once the quiz has taken it. A press that lands as the game closes the question (the
// other player left, and the game ended under the finger) is no answer: the bots once counted it when they
// chose it, and a report without it broke the check.
TEST(ExploringChecks, APressOnAQuestionClosedUnderTheFingerIsNoAnswer) {
  struct Seen {
    bool asked = false;
    bool takenWhileOpen = false;
    bool takenOnceClosed = true;
  };
  auto seen = std::make_shared<Seen>();
  TableSetup setup{.players = 2, .seed = 10, .maxMatchSeconds = 40};
  setup.sabotageAfterSeconds = 1;
  setup.sabotage = [seen](SimulatedDevices& devices) {
    // The first question, its right answer's row as the bot would press it.
    for (int frames = 0; frames < 60 * 30 && !seen->asked; ++frames) {
      devices.Play(SimulatedDevices::kFrameSeconds);
      for (int player = 0; player < 2 && !seen->asked; ++player) {
        const support::QuestionSeen question = support::ReadQuestion(devices, player);
        Node* row = question.hasQuestion ? support::AnswerButton(devices, player, question.right) : nullptr;
        if (!row) continue;
        seen->asked = true;
        // As the end of the game closes it.
        devices.On(player, [] { MatchPartners::Current().Quiz().CloseQuestion(); });
        seen->takenOnceClosed = support::PressAnswer(devices, player, *row);
      }
    }
    // The next question is answered as the bots do.
    for (int frames = 0; frames < 60 * 30 && !seen->takenWhileOpen; ++frames) {
      devices.Play(SimulatedDevices::kFrameSeconds);
      for (int player = 0; player < 2 && !seen->takenWhileOpen; ++player) {
        const support::QuestionSeen question = support::ReadQuestion(devices, player);
        Node* row = question.hasQuestion ? support::AnswerButton(devices, player, question.right) : nullptr;
        if (row) seen->takenWhileOpen = support::PressAnswer(devices, player, *row);
      }
    }
  };
  CarromTable table(setup);
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  table.PlayMatch();
  ASSERT_TRUE(seen->asked);
  EXPECT_FALSE(seen->takenOnceClosed);
  EXPECT_TRUE(seen->takenWhileOpen);
}

// Carrom 850112, under faults, as it was found: player 1 restarted its game on its data folder, which ended
// player 2's, and player 2 lost its network as its game ended. Nobody was left to send a report, and none
// was owed; the table counted a room that everyone had left as one that ended on its end panels. (Played
// now, player 2's report gets out before its network goes; the seed is replayed as one that once broke.)
TEST(ExploringChecks, AMatchThatEveryPlayerLeftOwesNoReport) {
  const TableOutcome outcome = PlayExplored(false, 850112);
  ExpectPlayedClean(outcome, 850112);
  // As the match plays now, this seed's match ends with its report before that comes about; what it still
  // shows is a session under those faults that the table does not count as breached.
  EXPECT_LE(outcome.reports.size(), 1u);
}

// Carrom 850271, under faults: a player restarts its game on its data folder, and the table's next look at
// the quizzes went through a handle into the device that had gone with the old game (a crash).
TEST(ExploringChecks, AGameRestartedOnItsDataFolderIsLookedAtNoMore) {
  ExpectPlayedClean(PlayExplored(false, 850271), 850271);
}

// A planned leave tapped as the rules, opened by a tap a moment before, came up in the very frame in which
// the device took the press: the rules took it, and the table counted the leave and stopped playing for a
// player still in the match, whose questions then ran out for half an hour while the report counted them
// (carrom 2750129). The leave counts once the Leave button has taken the press; else it is tapped again.
TEST(ExploringChecks, ALeaveThatAPanelTookIsTappedAgain) { ExpectPlayedClean(PlayExplored(false, 2750129), 2750129); }

// While the devices wait in the lobby, their explorers press what their screens show. Two ways of breaking the
// table's own steps, each of which did: a back arrow whose name is its icon's left the waiting room (carrom
// 3500002), and a second press on a chat panel's close button as the panel went landed on the start button
// under it, so that the game began before the host's step (3500059, under faults); and the second tap of a
// double tap on the chat's close button did the same (3500216) or left the room (3500276, under faults). All
// meet, the explorers press in the lobby, and the games play clean. The chat opened by a tap in the
// last frame of the fiddling came up after the table had looked for what covered the screen, and stood on
// into the game (3500369, in Arabic, under faults): the table looks once the devices have taken the taps.
TEST(ExploringChecks, ExplorersFiddlingInTheLobbyLeaveTheTablesStepsAlone) {
  struct Logged : CarromTable {
    using CarromTable::CarromTable;
    const std::vector<LogLine>& Lines() const { return devices->Lines(); }
  };
  for (const auto& [seed, faults] : {std::pair<std::uint64_t, bool>{3500002, false},
                                     {3500059, true},
                                     {3500216, false},
                                     {3500276, true},
                                     {3500369, true}}) {
    Logged table(ExploredSetup(seed, faults));
    ASSERT_TRUE(table.Meet()) << seed << "\n" << Notes(table.Notes());
    int pressesInTheLobby = 0;
    bool waiting = false;
    for (const LogLine& line : table.Lines()) {
      if (line.message.find("fiddles for") != std::string::npos) waiting = true;
      if (line.message.find("the room loads the scene") != std::string::npos) waiting = false;
      if (waiting && line.message.rfind("explorer: tapped", 0) == 0) pressesInTheLobby += 1;
    }
    EXPECT_GT(pressesInTheLobby, 0) << seed;
    ExpectPlayedClean(table.PlayMatch(), seed);
  }
}

}  // namespace
}  // namespace flickwell::match
