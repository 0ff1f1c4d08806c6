// The race menu of the registration screen: a race against the computer, or several players taking turns
// at one device, played by a person through the real screens to the end panel and back to the start.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "legacy/game.h"
#include "legacy/kill.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_texts.h"
#include "legacy/vspc.h"
#include "legacy/win.h"
#include "lobby/chat_manager.h"
#include "platform/sound_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "support/quiz_reader.h"
#include "support/race_table.h"

namespace flickwell::legacy {
namespace {

using support::Notes;
using support::RaceTable;

constexpr double kStep = 0.05;         // seconds between looks at the screen
constexpr double kThinks = 1.0;        // before a roll: longer than any walk of the pin before
constexpr double kRaceSeconds = 4000;  // simulated, at most
constexpr double kSceneSeconds = 15;   // for a scene, the splash of the start scene among it

struct Race {
  bool computer = false;
  int colours = 2;
};

// What the person at the device saw, and what went wrong.
struct Played {
  bool ended = false;
  int turns = 0;
  int rolls = 0;
  int moves = 0;
  std::vector<int> finished;            // player ids in the order their colours reached the finish
  std::vector<std::string> panelNames;  // the end panel's names, by place
  std::vector<std::string> faults;
  std::set<std::string> heard;  // the board's sounds that played
  int captures = 0;
};

Game* Board() { return Game::instance.Get(); }

// The person at the device: it closes the rules, rolls once a turn has had a moment, answers mostly
// right, and taps the pin of the colour in turn that is furthest on. The computer plays its own colours.
Played PlayToTheEnd(support::SimulatedDevices& devices, std::uint64_t seed) {
  Played played;
  std::mt19937_64 random(seed);
  const double started = devices.Server().Now();
  int lastTurn = -1;
  double turnAt = 0, actedAt = 0;
  bool turnChecked = false;
  BoardPositions before{};
  bool questionSeen = false;
  double questionAt = 0;
  while (devices.Server().Now() - started < kRaceSeconds) {
    devices.Play(kStep);
    const double now = devices.Server().Now();
    struct Look {
      bool board = false, rules = false, end = false, over = false, computer = false, canRoll = false,
           canChoose = false;
      int turn = 0;
      std::set<std::string> sounding;  // the board's sources that play now
      BoardPositions pp{};
      Node *rollButton = nullptr, *close = nullptr, *pin = nullptr;
    } look = devices.On(0, [] {
      Look seen;
      Game* board = Board();
      if (!board || !board->GetNode().ActiveInHierarchy() || !board->manager) return seen;
      seen.board = true;
      seen.rules = board->rulesTutorialHolder->ActiveInHierarchy();
      seen.close = board->rulesTutorialHolder->FindChild("Holder/Card/gotItTxt");
      seen.end = board->endSessionUIObj->ActiveInHierarchy();
      seen.over = board->win->MyGameOver();  // the race is over: its panel comes a moment later
      seen.computer = board->manager->againstComputer;
      seen.turn = board->manager->playerTurnID;
      seen.pp = board->pp;
      for (const auto& [name, source] : {std::pair{"roll", board->audioDICE}, std::pair{"step", board->audioJump},
                                         std::pair{"out", board->audioJump1}, std::pair{"end", board->gameWinAudio},
                                         std::pair{"capture", board->kill->audioKill}})
        if (source && source->IsPlaying()) seen.sounding.insert(name);
      ui::Button* roll = board->manager->player->buttonBounceDice.Get();
      seen.rollButton = &roll->GetNode();
      seen.canRoll = roll->Interactable();
      const int colour = ColourOfPlayer(seen.turn);
      seen.canChoose = board->verif && !board->questionOpen && colour >= 0;
      int best = -1;
      for (int pin = 0; seen.canChoose && pin < kPinsPerColour; ++pin) {
        if (!MoveTarget(board->pp[colour][pin], board->facedice)) continue;
        if (best < 0 || board->pp[colour][pin] > board->pp[colour][best]) best = pin;
      }
      if (best >= 0) seen.pin = board->p[colour][best].Get();
      return seen;
    });
    if (!look.board) continue;
    played.heard.insert(look.sounding.begin(), look.sounding.end());
    for (int colour = 0; colour < kColours; ++colour)
      for (int pin = 0; pin < kPinsPerColour; ++pin)
        if (look.pp[colour][pin] == kStart && before[colour][pin] > 1) played.captures += 1;
    // Every move is made by the colour whose turn it was; a capture only sends pins back.
    for (int colour = 0; colour < kColours; ++colour) {
      bool forward = false;
      for (int pin = 0; pin < kPinsPerColour; ++pin) forward = forward || look.pp[colour][pin] > before[colour][pin];
      if (forward && colour != ColourOfPlayer(lastTurn) && colour != ColourOfPlayer(look.turn))
        played.faults.push_back("colour " + std::to_string(colour + 1) + " moved in the turn of " +
                                std::to_string(lastTurn));
      if (HasFinished(look.pp[colour]) &&
          std::find(played.finished.begin(), played.finished.end(), colour + 1) == played.finished.end())
        played.finished.push_back(colour + 1);
    }
    before = look.pp;
    if (look.end) {
      played.ended = true;
      // The end's fanfare began a moment before the panel.
      break;
    }
    if (look.rules) {
      if (look.close) devices.Tap(0, *look.close);
      continue;
    }
    if (look.turn != lastTurn) {
      lastTurn = look.turn;
      turnAt = now;
      turnChecked = false;
      played.turns += 1;
    }
    const bool person = !look.computer || look.turn == 1;
    // A question: answered after a moment, rightly four times in five.
    const support::QuestionSeen question = support::ReadQuestion(devices, 0);
    if (question.open && question.hasQuestion) {
      if (!questionSeen) questionSeen = true, questionAt = now;
      if (now - questionAt < 0.6) continue;
      const bool right = question.wrong.empty() || random() % 5 != 0;
      if (Node* answer = support::AnswerButton(devices, 0, right ? question.right : question.wrong))
        if (devices.Tap(0, *answer)) questionSeen = false;
      continue;
    }
    questionSeen = false;
    if (!person || look.over || now - turnAt < kThinks || now - actedAt < 0.4) continue;
    // The die of the colour in turn can be rolled as its turn begins, a moment later as much as at once.
    if (!turnChecked) {
      turnChecked = true;
      if (!look.canRoll)
        played.faults.push_back("the die of colour " + std::to_string(look.turn) + " is dark " +
                                std::to_string(now - turnAt) + " s into its turn " + std::to_string(played.turns));
    }
    if (look.canRoll) {
      if (devices.Tap(0, *look.rollButton)) played.rolls += 1;
      actedAt = now;
    } else if (look.canChoose && look.pin) {
      if (devices.Tap(0, *look.pin)) played.moves += 1;
      actedAt = now;
    }
  }
  played.panelNames = devices.On(0, [] {
    std::vector<std::string> names;
    Game* board = Board();
    if (!board) return names;
    for (Node* row : board->miniLeaderboardNamesHolder->Children())
      if (row->ActiveSelf()) names.push_back(ToUtf8(row->Get<ui::Label>()->GetText()));
    return names;
  });
  return played;
}

// The kept managers of the start scene and the chat's canvas and button, each as many times as it stands.
std::map<std::string, int> Carried(support::SimulatedDevices& devices) {
  return devices.On(0, [] {
    std::map<std::string, int> count;
    for (Node* root : Device::Current().Roots())
      if (!root->IsDestroying()) count[root->name] += 1;
    for (ui::Button* button : Device::Current().FindComponents<ui::Button>(true))
      if (button->GetNode().name == "OpenChatBtn" && !button->GetNode().IsDestroying()) count["OpenChatBtn"] += 1;
    return count;
  });
}

bool AtTheForm(support::SimulatedDevices& devices) {
  Node* open = devices.Find(0, "raceMenuOpenTxt");
  return open && devices.On(0, [&] { return open->ActiveInHierarchy(); });
}

// From the registration screen into the race menu, the mode and the count, and Play.
void OpenRace(support::SimulatedDevices& devices, const Race& race, std::uint64_t seed) {
  ASSERT_TRUE(devices.PlayUntil([&] { return AtTheForm(devices); }, kSceneSeconds));
  ASSERT_TRUE(devices.Tap(0, "raceMenuOpenTxt"));
  ASSERT_TRUE(devices.PlayUntil([&] { return devices.Find(0, "LudoMainCanvas") != nullptr; }, kSceneSeconds));
  devices.Play(0.5);
  ASSERT_TRUE(devices.Tap(0, race.computer ? "VS Pc" : "VS Per"));
  devices.Play(0.2);
  for (int more = 2; more < race.colours; ++more) {
    ASSERT_TRUE(devices.Tap(0, "+"));
    devices.Play(0.2);
  }
  const std::string chosen = devices.On(0, [] {
    Node* menu = Device::Current().Find("LudoMainCanvas");
    auto text = [&](const char* name) {
      Node* label = menu->FindChild(name);
      return label && label->Get<ui::Label>() ? ToUtf8(label->Get<ui::Label>()->GetText()) : std::string();
    };
    return text("Column/Panel1/Mode") + " " + text("Column/Panel1/Players");
  });
  EXPECT_EQ(chosen, std::string(race.computer ? "VSPc " : "VSPer ") + std::to_string(race.colours));
  ASSERT_TRUE(devices.Tap(0, "playTxt"));
  ASSERT_TRUE(devices.PlayUntil([&] { return devices.On(0, [] { return Board() != nullptr; }); }, kSceneSeconds));
  // The die and the computer draw from the seed, so that a race replays as it played.
  devices.On(0, [&] {
    Board()->random = Random(seed);
    if (auto* computer = Device::Current().FindComponent<Vspc>()) computer->random = Random(seed + 1);
  });
}

// Each race to its end panel, which names the colours in the order they finished and the last one left
// last; then the panel's button leads to the menu and the menu's back to the start scene, which stands once.
TEST(RaceAtOneDevice, EveryColourRollsInItsTurnAndThePanelNamesTheFinishers) {
  for (const Race race : {Race{false, 2}, Race{false, 4}, Race{true, 2}}) {
    SCOPED_TRACE(std::string(race.computer ? "against the computer, " : "at one device, ") +
                 std::to_string(race.colours) + " colours");
    const std::uint64_t seed = 70 + static_cast<std::uint64_t>(race.colours) + (race.computer ? 10 : 0);
    RaceTable table({.players = 1, .seed = seed});
    ASSERT_TRUE(table.ReachTheForm()) << Notes(table.Notes());
    auto& devices = table.Devices();
    const std::map<std::string, int> atStart = Carried(devices);
    OpenRace(devices, race, seed);
    if (HasFatalFailure()) return;
    const std::string caption = devices.On(0, [] {
      Node& canvas = Board()->GetNode();
      auto text = [&](const char* name) {
        Node* label = canvas.FindChild(name);
        return label && label->Get<ui::Label>() ? ToUtf8(label->Get<ui::Label>()->GetText()) : std::string();
      };
      return text("Column/Mode") + " " + text("Column/Players");
    });
    EXPECT_EQ(caption, std::string(race.computer ? "VSPc " : "VSPer ") + std::to_string(race.colours));

    const Played played = PlayToTheEnd(devices, 90 + static_cast<std::uint64_t>(race.colours));
    std::printf("%d colours%s: %d turns, %d rolls and %d moves by the person, %d captures\n", race.colours,
                race.computer ? " against the computer" : "", played.turns, played.rolls, played.moves,
                played.captures);
    ASSERT_TRUE(played.ended) << Notes(played.faults);
    EXPECT_TRUE(played.faults.empty()) << Notes(played.faults);
    EXPECT_GT(played.rolls, 10);
    // Rolls, steps, a pin leaving its start, captures and the end are heard.
    std::set<std::string> sounds{"roll", "step", "out", "end"};
    if (played.captures > 0) sounds.insert("capture");
    EXPECT_EQ(played.heard, sounds) << played.captures << " captures";
    // The finishers by place, and the one colour left last.
    ASSERT_EQ(played.finished.size(), static_cast<size_t>(race.colours - 1));
    std::vector<int> places = played.finished;
    for (int id : RacePlayerIds(race.colours))
      if (std::find(places.begin(), places.end(), id) == places.end()) places.push_back(id);
    const std::vector<std::string> expected = devices.On(0, [&] {
      std::vector<std::string> names;
      for (int id : places) names.push_back(ToUtf8(RaceText("raceColour" + std::to_string(id) + "Txt")));
      return names;
    });
    EXPECT_EQ(played.panelNames, expected);

    // The panel's button: the menu. Its back: the start scene, with one of everything it carries.
    ASSERT_TRUE(devices.Tap(0, "playAgainTxt"));
    ASSERT_TRUE(devices.PlayUntil([&] { return devices.Find(0, "LudoMainCanvas") != nullptr; }, kSceneSeconds));
    devices.Play(0.5);
    Node* back = devices.Find(0, "LudoMainCanvas")->FindChild("Column/backTxt");
    ASSERT_TRUE(back && devices.Tap(0, *back));
    ASSERT_TRUE(devices.PlayUntil([&] { return AtTheForm(devices); }, kSceneSeconds));
    devices.Play(1);
    const std::map<std::string, int> afterwards = Carried(devices);
    for (const char* kept :
         {"QuizMngr", "SFXManager", "ChatManager", "VoiceServiceManager (Singleton)", "LobbyManager", "ClientManager",
          "ManagerServer", "RoomController", "MultiplayerSettings", "APIDataHolder", "OpenChatBtn"}) {
      const auto was = atStart.find(kept);
      const auto is = afterwards.find(kept);
      EXPECT_EQ(is == afterwards.end() ? 0 : is->second, was == atStart.end() ? 0 : was->second) << kept;
    }
  }
}

// The way to the menu while a question is up: the question goes with the board. The quiz panel outlives
// the scene, and one left standing would lie over the menu, its back out of reach.
TEST(RaceAtOneDevice, TheMenuTakenDuringAQuestionLeavesNoQuestionOverIt) {
  for (const Race race : {Race{true, 2}, Race{false, 2}}) {
    SCOPED_TRACE(race.computer ? "against the computer" : "at one device");
    RaceTable table({.players = 1, .seed = 140});
    ASSERT_TRUE(table.ReachTheForm()) << Notes(table.Notes());
    auto& devices = table.Devices();
    OpenRace(devices, race, 141);
    if (HasFatalFailure()) return;
    // The rules closed, then the die rolled and a pin taken until a question is up.
    const bool asked = devices.PlayUntil(
        [&] {
          devices.Play(0.3);
          if (support::ReadQuestion(devices, 0).open) return true;
          Node* next = devices.On(0, [&]() -> Node* {
            Game* board = Board();
            if (!board || !board->manager || !board->manager->player) return nullptr;
            if (board->rulesTutorialHolder->ActiveInHierarchy())
              return board->rulesTutorialHolder->FindChild("Holder/Card/gotItTxt");
            ui::Button* roll = board->manager->player->buttonBounceDice.Get();
            if (roll && roll->Interactable()) return &roll->GetNode();
            const int colour = ColourOfPlayer(board->manager->playerTurnID);
            if (!board->verif || board->questionOpen || colour < 0) return nullptr;
            for (int pin = 0; pin < kPinsPerColour; ++pin)
              if (MoveTarget(board->pp[colour][pin], board->facedice)) return board->p[colour][pin].Get();
            return nullptr;
          });
          if (next) devices.Tap(0, *next);
          return false;
        },
        600);
    ASSERT_TRUE(asked);
    // The menu pill, in the frame the question is asked, as a tap a moment before it would be.
    devices.On(0, [] { Board()->manager->Menu(); });
    ASSERT_TRUE(devices.PlayUntil([&] { return devices.Find(0, "LudoMainCanvas") != nullptr; }, kSceneSeconds));
    devices.Play(0.5);
    EXPECT_FALSE(support::ReadQuestion(devices, 0).open);
    Node* back = devices.Find(0, "LudoMainCanvas")->FindChild("Column/backTxt");
    ASSERT_TRUE(back && devices.Tap(0, *back));
    EXPECT_TRUE(devices.PlayUntil([&] { return AtTheForm(devices); }, kSceneSeconds));
  }
}

}  // namespace
}  // namespace flickwell::legacy
