// Whole races between simulated devices through the real room service, played by bots on the real
// screens of a game started with the race wiring.

#include <gtest/gtest.h>

#include <cstdio>

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_client.h"
#include "legacy/win.h"
#include "lobby/chat_manager.h"
#include "match/client_manager.h"
#include "match/server_manager.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/interface.h"
#include "quiz/learning_records.h"
#include "quiz/quiz_mngr.h"
#include "support/lobby_steps.h"
#include "support/quiz_reader.h"
#include "support/race_table.h"
#include "support/soak_faults.h"

namespace flickwell::legacy {
namespace {

using support::RaceTable;
using support::TableOutcome;
using support::TableSetup;

using support::Notes;

TableOutcome Play(TableSetup setup) {
  RaceTable table(setup);
  EXPECT_TRUE(table.Meet()) << Notes(table.Notes());
  TableOutcome outcome = table.PlayMatch();
  std::string places;
  for (int id : table.PlacesGiven()) places += " " + std::to_string(id);
  std::printf("%d players: %d rolls, %d moves, %d captures, %.0f simulated seconds, places%s\n", setup.players,
              outcome.rolls, outcome.moves, outcome.captures, outcome.simulatedSeconds, places.c_str());
  return outcome;
}

int UsersIn(const std::string& report) {
  quiz::GeneralStatReport read;
  return ReadJson(report, read) ? static_cast<int>(read.users.size()) : -1;
}

// The rooms' music switch, which would stand on the board's rules pill, stays behind in the waiting room.
TEST(RaceRoom, TheBoardsRulesPillIsFreeOfTheRoomsMusicSwitch) {
  RaceTable table({.players = 2, .seed = 4});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  EXPECT_FALSE(devices.Find(1, "MusicBtn"));
  if (Node* panel = devices.Find(1, "RaceRulesPanel")) panel->Hide();
  Node* rules = devices.Find(1, "rulesTxt");
  ASSERT_TRUE(rules);
  EXPECT_TRUE(devices.Tap(1, *rules));
}

// A race of three or four goes on after its first finisher until one player is left: the places, and the
// factors of the scores in the report, follow the race (the table breaches otherwise).
TEST(RaceRoom, RoomsOfTwoThreeAndFourRaceToOneReport) {
  for (int players : {2, 3, 4}) {
    RaceTable table({.players = players, .seed = static_cast<std::uint64_t>(40 + players)});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(outcome.finished) << players << "\n" << Notes(outcome.notes);
    EXPECT_EQ(outcome.breaches, 0) << players << "\n" << Notes(outcome.notes);
    EXPECT_GT(outcome.moves, 0);
    EXPECT_EQ(table.RaceOrder().size(), static_cast<size_t>(players - 1)) << players;
    EXPECT_EQ(table.PlacesGiven().size(), static_cast<size_t>(players)) << players;
    ASSERT_EQ(outcome.reports.size(), 1u) << players;
    EXPECT_EQ(UsersIn(outcome.reports[0]), players);
  }
}

// The table sees a race that ends before its places are raced: here every device's master logic asks all
// the others to finish as soon as the first has, as a match's does.
TEST(RaceRoom, TheTableSeesARaceEndedAtItsFirstFinisher) {
  RaceTable table({.players = 3,
                   .seed = 43,
                   .sabotage =
                       [](support::SimulatedDevices& devices) {
                         for (int player = 0; player < devices.Count(); ++player)
                           devices.On(player, [] {
                             match::ServerManager::Instance->finishRequest = match::FinishRequest::EveryoneAfterFirst;
                           });
                       },
                   .sabotageAfterSeconds = 1});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_NE(Notes(outcome.notes).find("players unfinished"), std::string::npos) << Notes(outcome.notes);
}

// The one who taps Leave sends its final record first, as in a match: the report carries its answers (the
// table compares them one by one), where it once had no line for that player.
TEST(RaceRoom, APlayerLeavingMidRaceStillEndsWithOneReport) {
  for (int players : {2, 3}) {
    const TableOutcome outcome = Play({.players = players,
                                       .seed = static_cast<std::uint64_t>(60 + players),
                                       .faults = {.leaver = 1, .leaveAfterSeconds = 25}});
    EXPECT_TRUE(outcome.finished) << players << "\n" << Notes(outcome.notes);
    EXPECT_EQ(outcome.breaches, 0) << players << "\n" << Notes(outcome.notes);
    EXPECT_EQ(outcome.reports.size(), 1u) << players;
  }
}

// Whole races, with the soak's faults, that once ended with the devices disagreeing on a captured pin of
// a player who had left (seeds 25 and 45), or stopped with nobody handing on the turn of a master who
// left in its own turn (seed 193).
TEST(RaceRoom, SeededRacesWithALeaverEndAgreeing) {
  const support::LinkDelays slow{.minSeconds = 0, .maxSeconds = 0.3};
  for (const TableSetup& setup :
       {TableSetup{.players = 3, .seed = 25, .faults = {.delays = slow, .leaver = 0, .leaveAfterSeconds = 45}},
        TableSetup{.players = 4, .seed = 45, .faults = {.delays = slow, .leaver = 3, .leaveAfterSeconds = 65}},
        TableSetup{.players = 4, .seed = 193, .faults = {.delays = slow, .leaver = 0, .leaveAfterSeconds = 30}}}) {
    const TableOutcome outcome = Play(setup);
    EXPECT_TRUE(outcome.finished) << setup.seed << "\n" << Notes(outcome.notes);
    EXPECT_EQ(outcome.desyncs, 0) << setup.seed << "\n" << Notes(outcome.notes);
    EXPECT_EQ(outcome.breaches, 0) << setup.seed << "\n" << Notes(outcome.notes);
  }
}

// Races of the soak's seeds under its faults. A device whose connection broke (seed 5), or every device at
// a server restart (seed 6), stayed on a dead race board with the lobby's message out of reach under it.
// The master device left as the first colour finished, with every final record in (seed 2003 of three):
// the new master had none of them and no report was posted. The host started as the third player's join
// was on its way to it (seed 33031 of three, delay spikes): it raced two colours, the others three, and
// the turn went round differently on its device.
TEST(RaceRoom, SeedsUnderFaultsEndWithAWayBackAndOneReport) {
  const struct {
    int players;
    std::uint64_t seed;
    support::SoakFault fault;
    const char* logged;
  } cases[] = {{2, 5, support::SoakFault::ConnectionCut, "the connection to the room was lost in the race"},
               {2, 6, support::SoakFault::ServerRestart, "the connection to the room was lost in the race"},
               {3, 2003, support::SoakFault::LeavesAtFinish, "is the race's master device now"},
               {3, 33031, support::SoakFault::DelaySpikes, "joined as the race began here"}};
  for (const auto& c : cases) {
    ASSERT_EQ(support::SoakFaultOf(c.seed), c.fault);
    RaceTable table({.players = c.players, .seed = c.seed, .faults = support::SoakFaults(c.seed, c.players)});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(outcome.finished) << c.seed << "\n" << Notes(outcome.notes);
    EXPECT_EQ(outcome.breaches, 0) << c.seed << "\n" << Notes(outcome.notes);
    bool logged = false;
    for (int player = 0; player < c.players; ++player) logged = logged || table.Devices().Logged(player, c.logged);
    EXPECT_TRUE(logged) << c.seed << ": " << c.logged;
  }
}

// Turns that only run out are play all the same: the watch for a stopped race must not take them for one.
TEST(RaceRoom, TurnsLeftToRunOutAreNoStall) {
  const TableOutcome outcome =
      Play({.players = 2, .seed = 7, .maxMatchSeconds = 70, .stallSeconds = 45, .racer = {.idleTurns = 1}});
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.rolls, 0);
  EXPECT_EQ(Notes(outcome.notes).find("nothing has happened"), std::string::npos) << Notes(outcome.notes);
  EXPECT_NE(Notes(outcome.notes).find("still on"), std::string::npos) << Notes(outcome.notes);
}

// The race's question opens over the board after the roll: a finger that comes down on an answer just as
// the answers start taking presses (on its way to the board or the chat) gives no answer; a moment later
// it does.
TEST(RaceRoom, ATapAsTheAnswersComeIsNoAnswer) {
  RaceTable table({.players = 2, .seed = 4});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  // Whoever is in turn rolls until a roll can move a pin and so asks a question.
  int roller = -1;
  ASSERT_TRUE(devices.PlayUntil(
      [&] {
        for (int player = 0; player < 2; ++player) {
          if (support::ReadQuestion(devices, player).open) return roller = player, true;
          Node* roll = devices.On(player, [&]() -> Node* {
            Game* board = Game::instance.Get();
            Manager* turns = board ? board->manager.Get() : nullptr;
            Player* me = turns ? turns->player.Get() : nullptr;
            auto* button = me ? me->buttonBounceDice.Get() : nullptr;
            if (!button || turns->playerTurnID != me->pl_ID || !button->Interactable()) return nullptr;
            board->ShowHideRules(false);
            return &button->GetNode();
          });
          if (roll) devices.Tap(player, *roll);
        }
        return false;
      },
      180))
      << "no roll asked a question";
  ASSERT_TRUE(support::PlayUntilAnswersTakePresses(devices, roller, 10)) << "the answers never took presses";
  const Vec2 at = devices.On(roller, [&] {
    devices.InterfaceOf(roller).Layout();
    return devices.InterfaceOf(roller).PixelCentre(quiz::QuizMngr::Instance->answerBtnList.front()->GetNode());
  });
  ASSERT_TRUE(support::AnAnswerLiesAt(devices, roller, at));
  EXPECT_FALSE(support::TapTakesAnswer(devices, roller, at)) << "the tap as the answers came answered";
  devices.PlayFramesOf(roller, 24);
  EXPECT_TRUE(support::QuestionClockRuns(devices, roller)) << "the question's clock stopped";
  EXPECT_TRUE(support::TapTakesAnswer(devices, roller, at)) << "a quick answer did not count";
}

// Every device takes the same board for its own: these positions, with this player in turn.
void SetBoard(support::SimulatedDevices& devices, const BoardPositions& positions, int turn) {
  for (int player = 0; player < devices.Count(); ++player)
    devices.On(player, [&] {
      Game* board = Game::instance.Get();
      board->pp = positions;
      for (int colour = 0; colour < kColours; ++colour)
        for (int pin = 0; pin < kPinsPerColour; ++pin)
          if (Node* node = board->p[colour][pin].Get()) board->PlacePin(*node, colour, pin, positions[colour][pin]);
      board->manager->playerTurnID = turn;
      board->ShowHideRules(false);
    });
}

// The device in turn has rolled this face and had its answer right: a pin may be chosen.
void Rolled(support::SimulatedDevices& devices, int player, int face) {
  devices.On(player, [&] {
    Game* board = Game::instance.Get();
    board->facedice = face;
    board->verif = true;
    board->canBounceDice = false;
    board->questionOpen = false;
  });
}

void Choose(support::SimulatedDevices& devices, int player, int colour, int pin) {
  devices.On(player, [&] {
    Game* board = Game::instance.Get();
    board->manager->player->buttonmov(board->p[colour][pin].Get());
  });
}

// Blue takes the pin of green, who has left, and hands the turn to green; the master passes green's
// turn on with green's pins as it has them. Every device must end with the captured pin at its start,
// whichever of the capture and the master's hand-over reaches it first.
TEST(RaceRoom, ALeaversPinTakenAsItsTurnComesIsHomeOnEveryDevice) {
  RaceTable table({.players = 3, .seed = 11, .faults = {.delays = {.minSeconds = 0.1, .maxSeconds = 0.1}}});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  BoardPositions board{};
  board[0][0] = 2;   // green, on the shared track's second square
  board[2][0] = 26;  // blue, two squares behind it
  SetBoard(devices, board, 3);
  devices.Play(0.5);
  ASSERT_TRUE(devices.Tap(0, "leaveTxt"));
  devices.Play(5);  // every device has seen green go
  Rolled(devices, 2, 2);
  Choose(devices, 2, 2, 0);
  devices.Play(5);
  for (int player : {1, 2}) {
    const auto seen = devices.On(player, [] { return Game::instance->pp; });
    EXPECT_EQ(seen[0][0], 0) << "player " << player + 1;
    EXPECT_EQ(seen[2][0], 28) << "player " << player + 1;
  }
  EXPECT_EQ(devices.On(1, [] { return Game::instance->manager->playerTurnID; }),
            devices.On(2, [] { return Game::instance->manager->playerTurnID; }));
}

// The same when the pin taken is the next player's, still in the room: the capture is on every device
// before that player's turn begins, so its own hand-over carries the pin at its start.
TEST(RaceRoom, APinTakenJustBeforeItsTurnIsHomeOnEveryDevice) {
  RaceTable table({.players = 3, .seed = 12, .faults = {.delays = {.minSeconds = 0.1, .maxSeconds = 0.1}}});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  BoardPositions board{};
  board[0][0] = 2;
  board[2][0] = 26;
  SetBoard(devices, board, 3);
  Rolled(devices, 2, 2);
  Choose(devices, 2, 2, 0);
  // Green's device hands its turn on as soon as it has it, as a run-out or a roll with no move would.
  devices.PlayUntil([&] { return devices.On(0, [] { return Game::instance->manager->playerTurnID == 1; }); }, 3);
  devices.On(0, [] { Game::instance->manager->SendMessageToAllClientToUpdateTurn(); });
  devices.Play(5);
  for (int player : {0, 1, 2})
    EXPECT_EQ(devices.On(player, [] { return Game::instance->pp[0][0]; }), 0) << "player " << player + 1;
}

// Green's pin on square 9 and yellow's on its 48 share one safe square of the board. Whichever colour's
// turn it is, its pin is drawn over the other and takes its player's tap (seed 31087 of three under
// faults: yellow's pin lay under blue's, out of reach, and every yellow turn ran out).
TEST(RaceRoom, APinSharingASafeSquareTakesItsPlayersTap) {
  RaceTable table({.players = 3, .seed = 18});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  BoardPositions board{};
  board[0][0] = 9;
  board[1][0] = 48;
  ASSERT_EQ(BoardSquare(0, 9), BoardSquare(1, 48));
  for (int turn : {1, 2, 1}) {
    SetBoard(devices, board, turn);
    devices.Play(0.5);
    const int player = turn - 1;
    Node* pin = devices.On(player, [&] { return Game::instance->p[turn - 1][0].Get(); });
    EXPECT_TRUE(devices.Tap(player, *pin)) << "turn " << turn << "\n" << Notes(table.Notes());
  }
}

// Green presses the die just as its turn's clock runs out. The turn is blue's from then on: green's roll
// asks green no question for blue's colour, and no answer of green's takes blue's turn away.
TEST(RaceRoom, ARollUnderWayWhenTheClockRunsOutCountsForNothing) {
  RaceTable table({.players = 2, .seed = 13});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  devices.On(0, [] {
    Game* board = Game::instance.Get();
    board->ShowHideRules(false);
    board->buttondice();
    board->manager->player->TurnTimeOver();
  });
  devices.Play(2);
  EXPECT_FALSE(devices.On(0, [] { return Game::instance->questionOpen; }));
  devices.Play(25);  // longer than a question's time
  for (int player : {0, 1})
    EXPECT_EQ(devices.On(player, [] { return Game::instance->manager->playerTurnID; }), 3) << "player " << player + 1;
}

// The last finisher's request ends a device's game in the frame in which its player presses the die, or
// while the die rolls (seeds 4 of four players and 2003 of three under faults): the roll asked a question
// whose answer came after the device's final record had gone, and the report lacked it. Once the game is
// over the die stays still, and a roll under way counts for nothing.
TEST(RaceRoom, ARollAsTheGameEndsCountsForNothing) {
  for (const bool pressedFirst : {false, true}) {
    RaceTable table({.players = 2, .seed = 14});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    auto& devices = table.Devices();
    devices.On(0, [&] {
      Game* board = Game::instance.Get();
      board->ShowHideRules(false);
      board->canBounceDice = true;
      if (pressedFirst) board->buttondice();
      board->win->FinishLastPlayerGame();
      board->buttondice();
    });
    devices.Play(5);
    EXPECT_FALSE(devices.Logged(0, "asking question")) << pressedFirst;
  }
}

// The master asks the last one to finish while its question is open (seed 44059 of four under delay
// spikes): the answer came after the final record had gone, and the report lacked it. The record waits for
// the answer, and carries it.
TEST(RaceRoom, AQuestionOpenAsTheGameEndsIsInTheFinalRecord) {
  RaceTable table({.players = 2, .seed = 20});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  devices.On(0, [] {
    Game::instance->ShowHideRules(false);
    Game::instance->SendMessageToAskQuestion();
  });
  devices.Play(0.5);
  devices.On(0, [] { Game::instance->win->FinishLastPlayerGame(); });
  devices.Play(1);
  EXPECT_FALSE(devices.Logged(0, "Inside SendUserDataToClientManager")) << "sent before the answer";
  Node* answer = nullptr;
  ASSERT_TRUE(devices.PlayUntil(
      [&] {
        const support::QuestionSeen seen = support::ReadQuestion(devices, 0);
        answer = seen.open && seen.hasQuestion ? support::AnswerButton(devices, 0, seen.right) : nullptr;
        return answer != nullptr;
      },
      5));
  devices.Play(0.5);  // the player reads the answers before tapping one
  ASSERT_TRUE(devices.Tap(0, *answer));
  // The master (this device) holds the record that went, with the answer in it.
  auto sent = [&] {
    return devices.On(0, [] {
      for (const quiz::User& user : match::ServerManager::Instance->AllUsersDataList)
        if (user.username && ToUtf8(*user.username) == "Ana") return static_cast<int>(user.answersResponseStats.size());
      return -1;
    });
  };
  ASSERT_TRUE(devices.PlayUntil([&] { return sent() >= 0; }, 10));
  EXPECT_EQ(sent(), 1);
}

// Green's first pin, six from home, rolls a six and walks home.
void GreenFinishesWithASix(support::SimulatedDevices& devices) {
  BoardPositions board{};
  board[0][0] = 51;
  SetBoard(devices, board, 1);
  Rolled(devices, 0, 6);
  Choose(devices, 0, 0, 0);
}

bool EveryEndPanelWithin(support::SimulatedDevices& devices, int players, double seconds) {
  return devices.PlayUntil(
      [&] {
        for (int player = 0; player < players; ++player)
          if (!devices.On(player, [] { return Game::instance->endSessionUIObj->ActiveSelf(); })) return false;
        return true;
      },
      seconds);
}

// Green finishes with a six as the race ends: behind the end panel neither device still names a turn,
// whoever's turn the last moves left behind.
TEST(RaceRoom, AFinishedRaceNamesNoTurn) {
  RaceTable table({.players = 2, .seed = 14});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  GreenFinishesWithASix(devices);
  ASSERT_TRUE(EveryEndPanelWithin(devices, 2, 10));
  for (int player : {0, 1})
    EXPECT_EQ(devices.On(player, [] { return ToUtf8(Game::instance->manager->turnStatusText->GetText()); }), "")
        << "player " << player + 1;
}

// In a room of three green finishes with a six. A six earns another roll, but a finished colour rolls
// no more: the turn goes to yellow at once on every device, long before green's clock could run out. The
// race goes on for yellow and blue, with green in first place.
TEST(RaceRoom, APlayerWhoFinishesWithASixHandsTheTurnOnAtOnce) {
  RaceTable table({.players = 3, .seed = 16});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  GreenFinishesWithASix(devices);
  EXPECT_TRUE(devices.PlayUntil(
      [&] {
        for (int player : {0, 1, 2})
          if (devices.On(player, [] { return Game::instance->manager->playerTurnID; }) != 2) return false;
        return true;
      },
      3))
      << Notes(table.Notes());
  EXPECT_FALSE(EveryEndPanelWithin(devices, 3, 10)) << "two are still racing";
  for (int player : {0, 1, 2}) {
    const auto list = devices.On(player, [] { return match::ClientManager::Instance->winPlayerFinishList; });
    ASSERT_EQ(list.playerData.size(), 1u) << "player " << player + 1;
    EXPECT_EQ(list.playerData[0].playerID, 1);
    EXPECT_FALSE(list.IsGameSessionEnded);
  }
  EXPECT_EQ(devices.On(0, [] { return Game::instance->pp[0][0]; }), kFinish);
}

// The chat canvases of a device, and their room chat buttons, shown or not.
std::pair<int, int> ChatCanvases(support::SimulatedDevices& devices, int player) {
  return devices.On(player, [] {
    int canvases = 0, buttons = 0;
    for (Node* root : Device::Current().Roots())
      if (root->name == "ChatManager" && !root->IsDestroying()) canvases += 1;
    for (ui::Button* button : Device::Current().FindComponents<ui::Button>(true))
      if (button->GetNode().name == "OpenChatBtn" && !button->GetNode().IsDestroying()) buttons += 1;
    return std::make_pair(canvases, buttons);
  });
}

// Both players leave the race for the lobby, one by the leave button and the one left alone by its end
// panel. Each comes back to the registration screen with one chat canvas, the start scene's new one, and
// in the next room that chat connects and carries a line from one to the other.
TEST(RaceRoom, TheWayBackLeavesOneChatThatWorksInTheNextRoom) {
  RaceTable table({.players = 2, .seed = 17});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  devices.On(1, [] { Game::instance->ShowHideRules(false); });
  ASSERT_TRUE(devices.Tap(1, "leaveTxt"));
  ASSERT_TRUE(devices.PlayUntil([&] { return devices.Find(0, "playAgainTxt") != nullptr; }, 10));
  devices.On(0, [] { Game::instance->ShowHideRules(false); });
  EXPECT_FALSE(devices.On(0, [] { return lobby::ChatManager::Instance->chatCanvas->ActiveSelf(); }))
      << "the end panel hides the chats";
  ASSERT_TRUE(devices.Tap(0, "playAgainTxt"));
  ASSERT_TRUE(
      devices.PlayUntil([&] { return support::BackAtTheForm(devices, 0) && support::BackAtTheForm(devices, 1); }, 10));
  devices.Play(1);
  for (int player : {0, 1}) EXPECT_EQ(ChatCanvases(devices, player), std::make_pair(1, 1)) << "player " << player + 1;
  // The lobby offers the form as it was sent last time; both take it.
  for (int player : {0, 1}) ASSERT_TRUE(support::TakeTheSavedForm(devices, player)) << "player " << player + 1;

  ASSERT_TRUE(support::Host(devices, 0, "Again", 2));
  ASSERT_TRUE(support::Join(devices, 1, "Again"));
  ASSERT_TRUE(devices.PlayUntil(
      [&] { return support::RoomChatConnected(devices, 0) && support::RoomChatConnected(devices, 1); }, 5));
  for (int player : {0, 1}) EXPECT_EQ(ChatCanvases(devices, player), std::make_pair(1, 1)) << "player " << player + 1;
  EXPECT_TRUE(support::ChatLineArrives(devices, 1, 0, "once more"));
}

// The question is asked over the board and over the chats' row at the foot of the screen: a finger finds
// each answer anywhere along its foot, where the row's buttons stand on the board's screen.
TEST(RaceRoom, EveryAnswerTakesATapAllAlongItsFoot) {
  RaceTable table({.players = 2, .seed = 15});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  ASSERT_TRUE(devices.Find(0, "OpenChatBtn"));
  devices.On(0, [] {
    Game::instance->ShowHideRules(false);
    Game::instance->SendMessageToAskQuestion();
  });
  devices.Play(1);
  const std::vector<std::string> missed = devices.On(0, [] {
    std::vector<std::string> missed;
    ui::Interface& interface = *ui::Interface::Of(Device::Current());
    interface.Layout();
    for (const auto& answer : quiz::QuizMngr::Instance->answerBtnList) {
      Node& row = answer->GetNode();
      const Rect rect = row.LaidOutRect();
      const float scale = interface.CanvasOf(row)->Scale();
      for (float across = 0.05f; across < 1; across += 0.1f) {
        const Vec2 at = Vec2{rect.x + rect.width * across, rect.y + rect.height - 4} * scale;
        const ui::Graphic* hit = interface.HitTest(at);
        bool reached = false;
        for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent()) reached = reached || up == &row;
        if (!reached)
          missed.push_back(row.name + " at " + std::to_string(across) + ": " +
                           (hit ? hit->GetNode().name : std::string("nothing")));
      }
    }
    return missed;
  });
  EXPECT_TRUE(missed.empty()) << Notes(missed);
}

// In a room of two the second player plays blue, across the board, and both devices say so.
TEST(RaceRoom, ARoomOfTwoPlaysGreenAndBlue) {
  RaceTable table({.players = 2, .seed = 3});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  table.Devices().Play(1);
  for (int player = 0; player < 2; ++player) {
    const auto seen = table.Devices().On(player, [] {
      Game* board = Game::instance.Get();
      return std::make_tuple(board->manager->player->pl_ID, board->Present(),
                             ToUtf8(board->playernamesTextbox[2]->GetText()));
    });
    EXPECT_EQ(std::get<0>(seen), player == 0 ? 1 : 3);
    EXPECT_EQ(std::get<1>(seen), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(std::get<2>(seen), "Boris");
  }
}

// In a room of three every board says what race it is, "VSPer" and "3". Green's roll tumbles the die on
// its device and on the others as they show its face, and the roll button calls for a press only while it
// may be pressed.
TEST(RaceRoom, ARoomOfThreeShowsItsKindAndTheDieRollsEverywhere) {
  RaceTable table({.players = 3, .seed = 19});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  devices.Play(1);
  auto caption = [&](int player) {
    return devices.On(player, [] {
      Node& canvas = Game::instance->GetNode();
      return ToUtf8(canvas.FindChild("Column/Mode")->Get<ui::Label>()->GetText()) + " " +
             ToUtf8(canvas.FindChild("Column/Players")->Get<ui::Label>()->GetText());
    });
  };
  auto calling = [&](int player) {
    return devices.On(player, [] {
      ui::Button* roll = Game::instance->manager->player->buttonBounceDice.Get();
      return roll->Interactable() && roll->GetNode().Get<ui::Animator>()->Enabled();
    });
  };
  for (int player : {0, 1, 2}) {
    EXPECT_EQ(caption(player), "VSPer 3") << "player " << player + 1;
    EXPECT_EQ(calling(player), player == 0) << "player " << player + 1;
  }
  devices.On(0, [] {
    Game::instance->ShowHideRules(false);
    Game::instance->buttondice();
  });
  devices.Play(0.1);
  EXPECT_FALSE(calling(0)) << "rolling";
  std::array<bool, 3> tumbled{};
  devices.PlayUntil(
      [&] {
        for (int player : {0, 1, 2})
          tumbled[player] =
              tumbled[player] || devices.On(player, [] { return Game::instance->Dice->localRotation != 0; });
        return tumbled == std::array<bool, 3>{true, true, true};
      },
      3);
  EXPECT_EQ(tumbled, (std::array<bool, 3>{true, true, true}));
}

// What another device sends is checked before it touches the board: a face, pin, position or colour
// off the board drops the call, and a hand-over out of turn changes nothing.
TEST(RaceRoom, CallsWithValuesOffTheBoardAreDropped) {
  RaceTable table({.players = 2, .seed = 5});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  auto& devices = table.Devices();
  auto receive = [&](const std::string& method, const std::string& json) {
    devices.On(1, [&] {
      auto* view = RaceClient::Instance->GetNode().Get<NetworkView>();
      view->Receive(method, {CallArgument::Of(json)}, {});
    });
  };
  const auto before = devices.On(1, [] { return Game::instance->pp; });
  const int turn = devices.On(1, [] { return Game::instance->manager->playerTurnID; });
  receive("ReceivePlayerMovedRequest", R"({"playerID":1,"playerPinColor":"x","pinID":0,"startMoveIndex":3})");
  receive("ReceivePlayerMovedRequest", R"({"playerID":1,"playerPinColor":"g","pinID":7,"startMoveIndex":3})");
  receive("ReceivePlayerMovedRequest", R"({"playerID":1,"playerPinColor":"g","pinID":0,"startMoveIndex":99})");
  receive("ReceiveKillPlayerData", R"({"playerIDToKill":1,"pinKilledIndex":-4,"killedPinName":"g0"})");
  receive("ReceiveKillPlayerData", R"({"playerIDToKill":1,"pinKilledIndex":4,"killedPinName":"q9"})");
  receive("ReceiveUpdateTurn", R"({"playerID":1,"pinsID":[0,0,70,0]})");
  receive("ReceiveUpdateTurn", R"({"playerID":1,"pinsID":[0,0]})");
  receive("ReceiveUpdateTurn", R"({"playerID":3,"pinsID":[0,0,0,0]})");  // not blue's turn
  receive("ReceiveOpponentDiceFaceData", "9");
  receive("ReceiveOpponentDiceFaceData", "not json");
  devices.Play(1);
  EXPECT_EQ(devices.On(1, [] { return Game::instance->pp; }), before);
  EXPECT_EQ(devices.On(1, [] { return Game::instance->manager->playerTurnID; }), turn);
  // And a move that is on the board is replayed there.
  receive("ReceivePlayerMovedRequest", R"({"playerID":1,"playerPinColor":"g","pinID":2,"startMoveIndex":1})");
  EXPECT_EQ(devices.On(1, [] { return Game::instance->pp[0][2]; }), 1);
}

}  // namespace
}  // namespace flickwell::legacy
