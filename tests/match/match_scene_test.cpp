// The match scene played by hand on one device, through its screen: the device plays both sides.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_host.h"
#include "match/game_manager.h"
#include "match/match_records.h"
#include "match/shot_rules.h"
#include "match/striker.h"
#include "match/turn_manager.h"
#include "match/ui_manager.h"
#include "platform/native/null_text_input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"

namespace flickwell::match {
namespace {

constexpr double kFrame = 1.0 / 60;

class MatchScene : public ::testing::Test {
 protected:
  void SetUp() override {
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    folder = (std::filesystem::temp_directory_path() / ("flickwell-match-" + std::to_string(getpid()))).string();
    app::GameHostSetup setup;
    setup.name = "shooter";
    setup.dataFolder = folder;
    setup.input = &input;
    setup.textInput = &keyboard;
    game = std::make_unique<app::GameHost>(setup);
    Run([this] { device().LoadScene("CarromGame"); });
  }
  void TearDown() override {
    game.reset();
    std::filesystem::remove_all(folder);
  }
  Device& device() { return game->GetDevice(); }
  void Run(const std::function<void()>& work) { device().Run(work); }
  void Play(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) game->Frame(kFrame);
  }
  Vec2 Centre(const char* path) {
    Vec2 at;
    Run([&] {
      Node* canvas = device().Find("MatchCanvas");
      Node* node = canvas ? canvas->FindChild(path) : nullptr;
      EXPECT_TRUE(node) << path;
      if (node) at = game->Interface().PixelCentre(*node);
    });
    return at;
  }
  void Pointer(InputEvent::Kind kind, Vec2 at) {
    input.Push({.kind = kind, .position = at});
    game->Frame(kFrame);
  }
  // A press, a drag in small steps and a release, as a finger does it.
  void Drag(Vec2 from, Vec2 to) {
    Pointer(InputEvent::Kind::PointerDown, from);
    for (int i = 1; i <= 10; ++i) Pointer(InputEvent::Kind::PointerMove, Lerp(from, to, i / 10.f));
    Pointer(InputEvent::Kind::PointerUp, to);
  }
  void Tap(Vec2 at) { Drag(at, at); }
  Vec2 StrikerOnScreen() {
    Vec2 at;
    Run([&] { at = WorldToScreen(Striker::Instance->GetNode().WorldPosition()); });
    return at;
  }
  int Turn() {
    int turn = -1;
    Run([&] { turn = TurnManager::CurrentTurnID(); });
    return turn;
  }

  std::string folder;
  InputQueue input;
  NullTextInput keyboard;
  std::unique_ptr<app::GameHost> game;
};

TEST_F(MatchScene, APlayerPlacesAimsAndShootsAndTheMissPassesTheTurn) {
  Play(0.5);
  Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));  // the rules open with the match
  Play(3.5);
  ASSERT_EQ(Turn(), 1);
  int pieces = 0;
  Run([&] { pieces = static_cast<int>(GameManager::Get()->listofAllPieces.size()); });
  EXPECT_EQ(pieces, 11);

  // The placement slider moves the striker along the base line.
  const Vec2 knob = Centre("Column/PlacementSliderOne/Handle");
  Drag(knob, knob + Vec2{-60, 0});
  float x = 0, y = 0;
  Run([&] {
    x = Striker::Instance->GetNode().WorldPosition().x;
    y = Striker::Instance->GetNode().WorldPosition().y;
  });
  EXPECT_LT(x, -1);
  EXPECT_NEAR(y, -4.1f, 1e-4);

  // Dragged back to the right, the striker flies left along its line into the cushion: a miss.
  const Vec2 striker = StrikerOnScreen();
  Drag(striker, striker + Vec2{60, 2});
  bool moving = false;
  Run([&] { moving = Striker::Instance->AmMoving; });
  EXPECT_TRUE(moving);
  Play(6);
  EXPECT_EQ(Turn(), 2);
  // Alone at the board the device turns the view for the second player.
  float rotation = 0;
  Run([&] { rotation = GameManager::Get()->GetNode().localRotation; });
  EXPECT_EQ(rotation, 180);
}

// A shot whose judgement leaves the turn to its clock (a man potted while the shooter's turn was forced
// over, as when a colour runs out with the queen still on the board): the striker stays spent where it came
// to rest, on the board or in a pocket, and a press on it sends it off no second time before the clock
// hands the turn on.
TEST_F(MatchScene, AShotLeftToTheClockIsTheTurnsLastShot) {
  for (const bool pocketed : {false, true}) {
    if (pocketed) TearDown(), SetUp();  // a fresh match
    Play(0.5);
    Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));
    Play(3.5);
    ASSERT_EQ(Turn(), 1);
    const Vec2 striker = StrikerOnScreen();
    Drag(striker, striker + Vec2{60, 2});
    Run([&] {
      GameManager::Get()->shot.hasPottedPieceInCurrentMove = true;
      GameManager::Get()->shot.forceTurnOver = true;
      if (pocketed) Striker::Instance->AdjustInSlot({5.5f, -5.5f});
    });
    auto speed = [&] {
      float now = 0;
      Run([&] { now = Striker::Instance->Speed(); });
      return now;
    };
    double waited = 0;
    while (speed() > 0 && waited < 6) Play(kFrame), waited += kFrame;
    Play(1);  // the judgement, which leaves the turn as it is
    ASSERT_EQ(speed(), 0) << pocketed;
    ASSERT_EQ(Turn(), 1) << pocketed;
    const Vec2 rest = StrikerOnScreen();
    Drag(rest, rest + Vec2{-60, 40});
    Play(2 * kFrame);
    EXPECT_EQ(speed(), 0) << pocketed;
    EXPECT_LT(Length(StrikerOnScreen() - rest), 1) << pocketed;
    Play(30);
    EXPECT_EQ(Turn(), 2) << pocketed;
  }
}

TEST_F(MatchScene, TheTurnClockPassesATurnWithNoShot) {
  Play(0.5);
  Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));
  Play(3.5);
  ASSERT_EQ(Turn(), 1);
  Play(25);  // the turn began about 2 s in: its 30 s are not yet over
  EXPECT_EQ(Turn(), 1);
  Play(5);
  EXPECT_EQ(Turn(), 2);
}

TEST_F(MatchScene, TheShotThatLeavesAColourAndNoQueenEndsTheMatchWithTheEndPanel) {
  Play(0.5);
  Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));
  Play(3.5);
  ASSERT_EQ(Turn(), 1);
  Run([&] {
    for (const std::string* tag : {&kWhiteTag, &kQueenTag})
      for (Node* node : device().FindAllWithTag(*tag)) device().Destroy(node);
  });
  const Vec2 striker = StrikerOnScreen();
  Drag(striker, striker + Vec2{60, 2});
  Play(6);
  bool over = false, panel = false;
  std::string first;
  Run([&] {
    over = GameManager::Get()->isMyGameOver && GameManager::Get()->endGameSession;
    Node* end = device().Find("MatchCanvas")->FindChild("Column/GameOverPanel");
    panel = end && end->ActiveInHierarchy();
    Node* names = end ? end->FindChild("Holder/Card/Leaderboard/Names") : nullptr;
    if (names && !names->Children().empty()) first = ToUtf8(names->Children()[0]->Get<ui::Label>()->GetText());
  });
  EXPECT_TRUE(over);
  EXPECT_TRUE(panel);
  EXPECT_EQ(first, "Player 1");

  // Sharing says where the picture went under the buttons, and neither button moves under the finger that
  // may press again.
  const Vec2 share = Centre("Column/GameOverPanel/Holder/Card/shareTxt");
  const Vec2 again = Centre("Column/GameOverPanel/Holder/Card/playAgainTxt");
  Tap(share);
  Play(0.5);
  bool told = false;
  Run([&] {
    Node* notice =
        device().Find("MatchCanvas")->FindChild("Column/GameOverPanel/Holder/Card/ShareNoticePlace/ShareNotice");
    told = notice && notice->ActiveInHierarchy() && !notice->Get<ui::Label>()->GetText().empty();
  });
  EXPECT_TRUE(told);
  EXPECT_EQ(Centre("Column/GameOverPanel/Holder/Card/shareTxt"), share);
  EXPECT_EQ(Centre("Column/GameOverPanel/Holder/Card/playAgainTxt"), again);
  // Where the picture was saved takes two lines, and the buttons still stand.
  size_t lines = 0;
  Run([&] {
    auto* notice = device()
                       .Find("MatchCanvas")
                       ->FindChild("Column/GameOverPanel/Holder/Card/ShareNoticePlace/ShareNotice")
                       ->Get<ui::Label>();
    notice->SetText(u"Picture saved in the game's folder; the message is on the clipboard.");
    game->Interface().Layout();
    lines = notice->Layout().lines.size();
  });
  Play(0.1);
  EXPECT_EQ(lines, 2u);
  EXPECT_EQ(Centre("Column/GameOverPanel/Holder/Card/shareTxt"), share);
}

// A man that came to rest where the next shooter's striker is put back: the striker steps aside to a free
// spot on its line, and the man stays where it lay.
TEST_F(MatchScene, TheStrikerPutBackOnAManStepsAsideAndLeavesTheManWhereItLay) {
  Play(0.5);
  Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));
  Play(3.5);
  ASSERT_EQ(Turn(), 1);
  const Vec2 spot{0, 4.1f};  // the middle of the second player's base line
  Ref<Node> man;
  Run([&] {
    Node* black = device().FindAllWithTag(kBlackTag).front();
    black->SetWorldPosition(spot);
    man = black->Self();
  });
  Play(0.5);
  const Vec2 striker = StrikerOnScreen();
  Drag(striker, striker + Vec2{60, 2});  // a miss along the first player's line
  for (int wait = 0; wait < 600 && Turn() != 2; ++wait) Play(kFrame);
  ASSERT_EQ(Turn(), 2);
  Play(3);
  Vec2 struck, lying;
  Run([&] {
    struck = Striker::Instance->GetNode().WorldPosition();
    lying = man->WorldPosition();
  });
  EXPECT_NEAR(lying.x, spot.x, 0.01f) << "the man was shoved";
  EXPECT_NEAR(lying.y, spot.y, 0.01f) << "the man was shoved";
  EXPECT_NEAR(struck.y, spot.y, 0.01f);
  EXPECT_GE(Distance(struck, lying), 0.59f) << "the striker lies on the man";
}

// A man put back while a fresh turn begins on the master device, which shoots: it goes to a free spot, as
// the men's colliders are off for that first second.
TEST_F(MatchScene, AManPutBackAsAFreshTurnBeginsGoesToAFreeSpot) {
  Play(0.5);
  Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));
  Play(3.5);
  ASSERT_EQ(Turn(), 1);
  Run([&] {
    // A black man off the board, far from the first spot that a man put back would take.
    const Vec2 first = GameManager::Get()->positionsForPieces.front()->WorldPosition();
    std::vector<Node*> blacks = device().FindAllWithTag(kBlackTag);
    std::sort(blacks.begin(), blacks.end(), [&](Node* a, Node* b) {
      return Distance(a->WorldPosition(), first) > Distance(b->WorldPosition(), first);
    });
    device().Destroy(blacks.front());
  });
  const Vec2 striker = StrikerOnScreen();
  Drag(striker, striker + Vec2{60, 2});  // a miss: the pack stays as it was set
  for (int wait = 0; wait < 600 && Turn() != 2; ++wait) Play(kFrame);
  ASSERT_EQ(Turn(), 2);
  Play(0.3);
  float nearest = 100;
  Run([&] {
    GameManager* game = GameManager::Get();
    const size_t before = game->listofAllPieces.size();
    game->SpawnBlack();  // as the relay does when the shooter asks for a man back
    ASSERT_EQ(game->listofAllPieces.size(), before + 1);
    Node* made = game->listofAllPieces.back().Get();
    ASSERT_TRUE(made);
    for (const std::string* tag : {&kWhiteTag, &kBlackTag, &kQueenTag})
      for (Node* other : device().FindAllWithTag(*tag))
        if (other != made) nearest = std::min(nearest, Distance(other->WorldPosition(), made->WorldPosition()));
  });
  EXPECT_GE(nearest, 0.5f) << "the man was put on another";
}

// Leaving tells the device's bus who leaves, at each press; the way back to the start is taken once.
TEST_F(MatchScene, TheLeaveButtonTellsWhoLeavesAtEachPressAndGoesBackToTheStart) {
  Play(0.5);
  Tap(Centre("Column/RulesPanel/Holder/Card/gotItTxt"));
  Play(3.5);
  std::vector<PlayerLeftData> notices;
  Run([&] {
    Node& listener = device().CreateNode("Listener");
    listener.KeepAcrossScenes();
    shell::MessageBus::Subscribe(listener.Add<Component>(), [&](const shell::RXMsg& message) {
      if (message.msgID != shell::MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME) return;
      const auto* notice = message.Data<PlayerLeftData>();
      ASSERT_TRUE(notice) << "the leave notice carries its record";
      notices.push_back(*notice);
    });
  });
  const Vec2 leave = Centre("Column/leaveTxt");
  Tap(leave);
  Tap(leave);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].plID, 1);
  EXPECT_EQ(notices[1].plID, 1);
  Play(2);
  std::string scene;
  Run([&] { scene = device().ActiveSceneName(); });
  EXPECT_NE(scene, "CarromGame");
}

// The way back from a match to the start scene leaves nothing of the start scene behind, so the next
// match's quiz has its questions read anew.
TEST(MatchAndBack, TheNextMatchAfterTheWayBackHasItsQuestions) {
  BuiltInResources::SetFolder(
      (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("flickwell-and-back-" + std::to_string(getpid()))).string();
  InputQueue input;
  NullTextInput keyboard;
  app::GameHostSetup setup;
  setup.name = "player";
  setup.dataFolder = folder;
  setup.input = &input;
  setup.textInput = &keyboard;
  {
    app::GameHost game(setup);
    auto play = [&](double seconds) {
      for (double t = 0; t < seconds; t += kFrame) game.Frame(kFrame);
    };
    auto asks = [&] {
      bool asking = false;
      game.GetDevice().Run([&] { asking = quiz::QuizMngr::Instance && quiz::QuizMngr::Instance->AsksQuestions(); });
      return asking;
    };
    play(8);
    ASSERT_TRUE(asks()) << "the start scene reads the built-in questions";
    game.GetDevice().Run([&] { game.GetDevice().LoadScene("CarromGame"); });
    play(3);
    game.GetDevice().Run([] { match::UIManager::instance->LeaveCurrentRoomGame(); });
    play(8);
    std::string scene;
    game.GetDevice().Run([&] { scene = game.GetDevice().ActiveSceneName(); });
    EXPECT_NE(scene, "CarromGame");
    EXPECT_TRUE(asks()) << "the quiz of the new start scene has its questions";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace flickwell::match
