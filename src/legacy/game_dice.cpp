#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_room.h"
#include "legacy/win.h"
#include "match/player_turn_timer.h"
#include "platform/log.h"
#include "platform/ui/animator.h"
#include "quiz/question_choice.h"
#include "quiz/question_recv_format.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_messages.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;

namespace {
constexpr float kShuffleStep = 0.15f;  // seconds between the starts of the face shuffles
constexpr float kShufflesUpTo = 0.8f;
constexpr float kRollSeconds = 0.7f;    // from the press to the face that counts
constexpr float kDecideSeconds = 0.4f;  // from that face to what follows
constexpr float kOpponentFaceSeconds = 0.6f;
constexpr int kHighestFaceIndex = 5;
}  // namespace

void Game::SetFace(int index) {
  if (index < 0 || index >= static_cast<int>(im.size())) return;
  if (ui::Image* image = face.Get()) image->SetSprite(im[index]);
}

int Game::DrawFaceIndex(int lowest) { return random.Range(lowest, kHighestFaceIndex + 1); }

// A press that comes in the frame in which this device's game ended (its last finisher's request, say)
// finds the roll button still on: once the game is over the die stays still.
void Game::buttondice() {
  if (!canBounceDice || (win && win->MyGameOver())) return;
  AnimateDie();
  canBounceDice = false;
  verif = false;
  StartRoutine(delai());
  for (float x = 0; x < kShufflesUpTo;) {
    x += kShuffleStep;
    StartRoutine(ShuffleDiceFaceImage(x));
  }
}

Routine Game::ShuffleDiceFaceImage(float i) {
  const int colour = ColourInTurn();
  const bool startRange = colour >= 0 && firstTurnTime[colour];
  facedice = DrawFaceIndex(startRange ? homeDiceRange : normalDiceRange);
  SetFace(facedice);
  co_await Seconds{i / 2};
  facedice = DrawFaceIndex(startRange ? homeDiceRange : normalDiceRange);
  SetFace(facedice);
}

// A roll belongs to the turn it began in. When that turn ends while the die is still rolling (its clock
// ran out), the roll counts for nothing: it would otherwise ask a question, or pass a turn, for the
// player who has the turn now. So when this device's game ends meanwhile: a question asked after its
// final record went to the master would be missing from the report.
Routine Game::delai() {
  const int turn = manager ? manager->TurnsHandedOn() : 0;
  auto turnOver = [this, turn] {
    if (win && win->MyGameOver()) {
      Log::Info("The game ended while the die rolled: the roll counts for nothing");
      return true;
    }
    if (manager && manager->TurnsHandedOn() == turn) return false;
    Log::Info("The turn passed while the die rolled: the roll counts for nothing");
    return true;
  };
  if (SoundSource* sound = audioDICE.Get()) sound->Play();
  co_await Seconds{kRollSeconds};
  if (SoundSource* sound = audioDICE.Get()) sound->Pause();
  if (turnOver()) co_return;
  const int colour = ColourInTurn();
  int rolled = facedice + 1;
  Log::Info("Number Got Before !!! {}\tPlayer id : {}", rolled, LocalPlayerId());
  if (colour >= 0) {
    const DiceCounter counted = ApplyForcedSix(rolled, pp[colour][0] == kStart, homeTurnCounter[colour]);
    if (counted.face != rolled) {
      Log::Info("Sympathy Reached");
      Log::Info("Got Sympathy 6 After 3 turns!!! {}", kSix);
    } else if (counted.homeTurnCounter > 0) {
      Log::Info("Sympathy Increasing : {}", counted.homeTurnCounter);
    }
    rolled = counted.face;
    homeTurnCounter[colour] = counted.homeTurnCounter;
  }
  facedice = rolled;
  SetFace(facedice - 1);
  co_await Seconds{kDecideSeconds};
  if (turnOver()) co_return;
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_DICEFACE_NUMBER>(this, facedice));
  AfterRoll(facedice);
}

// What a roll leads to: a pass when no pin of the colour can go, otherwise a question for a player (the
// pins wait for its right answer) and the choice at once for the computer.
void Game::AfterRoll(int rolled) {
  const int colour = ColourInTurn();
  Manager* turns = manager.Get();
  if (colour < 0 || !turns) return;
  const bool canMove = AnyPinCanMove(pp[colour], rolled);
  if (!initial)
    Log::Info(rolled == kSix ? "Dice Rolled -> Again 6" : "Dice Roll -> First Time");
  else if (rolled == kSix)
    Log::Info("Dice Rolled -> Got 6");
  if (rolled == kSix && firstTurnTime[colour]) {
    Log::Info("Got 6 on First Turn");
    firstTurnTime[colour] = false;
  } else if (initial && rolled == kSix) {
    Log::Info(canMove ? "Got 6 -> Can Ask Question" : "Got 6 -> But Final Position Limit Exceeding So Changing Turn");
  } else if (initial) {
    Log::Info(canMove ? "Dice Rolled First time -> So Roll Again" : "Roll Dice -> Not the First Turn");
  }
  initial = true;
  if (!canMove) {
    Log::Info("Roll Dice -> No pin can move, so changing turn");
    StartRoutine(wait());
    return;
  }
  if (turns->againstComputer && turns->playerTurnID != 1) {
    verif = true;
    return;
  }
  SendMessageToAskQuestion();
  if (!questionOpen) verif = true;  // no question to answer: the choice is open at once
}

void Game::ShuffleItems(std::vector<int>& ids) { quiz::ShuffleCategoryPositions(ids, random); }

void Game::SendMessageToAskQuestion() {
  quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
  quiz::QuizLoader* loader = quiz::QuizLoader::Instance.Get();
  if (!quiz || !loader || loader->categoryTexturesList.empty() || quiz->shuffledID.empty() || !quiz->quizCanvas) return;
  ShuffleItems(quiz->shuffledID);
  const int drawn = quiz->shuffledID[random.Range(0, static_cast<int>(quiz->shuffledID.size()))];
  const quiz::QuestionRecvFormat request{0, drawn, drawn + 1};
  if (auto* timer = match::PlayerTurnTimer::Instance.Get()) timer->StopTurnTimer();
  questionOpen = true;
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS>(this));
  if (shell::SFXManager* sound = shell::SFXManager::Instance.Get())
    sound->PlayOneShotSound(shell::SFXManager::SoundTrack::ImageScan, false);
  MessageBus::Publish(RXMsg::Create<MSG_ID::SEND_SELECTED_QUESTION_DETAILS>(this, request));
}

void Game::QuestionAnsweredRight() {
  if (!questionOpen) return;
  questionOpen = false;
  verif = true;
  // Alone, there is no relay to restart the clock for the move.
  if (manager && manager->playsAlone)
    if (auto* timer = match::PlayerTurnTimer::Instance.Get()) timer->StartPlayerTurnTimer();
}

void Game::QuestionAnsweredWrong() {
  questionOpen = false;
  verif = false;
}

Routine Game::wait() {
  canBounceDice = false;
  verif = false;
  const int turn = manager ? manager->TurnsHandedOn() : 0;
  co_await Seconds{0.5};
  // A turn that has passed meanwhile, by its clock, is not passed again.
  if (Manager* turns = manager.Get(); turns && turns->TurnsHandedOn() == turn) {
    turns->tour();
    turns->SendMessageToAllClientToUpdateTurn();
  }
}

void Game::AnimateDie() {
  if (auto* animator = Dice ? Dice->Get<ui::Animator>() : nullptr) animator->SetTrigger(kDiceFaceTrigger);
}

void Game::VisualizeOpponentDiceFace(int diceFaceID) {
  Log::Info("Opponent Dice Face : {}", diceFaceID);
  AnimateDie();  // another player's die rolls here too
  for (float x = 0; x < kShufflesUpTo;) {
    x += kShuffleStep;
    StartRoutine(OpponentDiceVisulaizer(x));
  }
  StartRoutine(ShowOpponentFace(diceFaceID));
}

Routine Game::OpponentDiceVisulaizer(float _time) {
  SetFace(DrawFaceIndex(normalDiceRange));
  co_await Seconds{_time / 2};
  const int index = DrawFaceIndex(normalDiceRange);
  Log::Info("**************************** Changing : {}", index);
  SetFace(index);
}

Routine Game::ShowOpponentFace(int diceFaceID) {
  if (SoundSource* sound = audioDICE.Get()) sound->Play();
  co_await Seconds{kOpponentFaceSeconds};
  if (SoundSource* sound = audioDICE.Get()) sound->Pause();
  facedice = diceFaceID - 1;
  Log::Info("------------------------------ After Got : {}\tNow : {}", diceFaceID - 1, facedice);
  SetFace(diceFaceID - 1);
}

}  // namespace flickwell::legacy
