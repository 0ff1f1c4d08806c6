#pragma once

#include <string>
#include <vector>

#include "match/match_records.h"
#include "match/shot_rules.h"
#include "match/turn_rules.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "shell/rx_msg.h"
#include "shell/singleton.h"

namespace flickwell::match {

class NotificationHandler;
class PieceBaseClass;
class Striker;
class Timer;
enum class StrikerState;

// The match controller: every device of the room runs one. The master makes the pieces and the
// striker and puts pieces back; the shooter's device owns the bodies during its turn, runs the
// physics of its shots and judges them; every other device shows what the owner moves.
class GameManager : public shell::Singleton<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";
  static GameManager* Get() { return m_Instance.Get(); }

  Ref<ui::Button> ResetScene;
  GamePlayInformation playInformation;
  Ref<Node> placeHolderParent;
  Ref<NotificationHandler> notificationsHandler;
  Ref<Striker> strikerRef;
  ShotState shot;  // the counts, the cover and the potted list of this device's turns
  int blackCount() const { return shot.blackCount; }
  int whiteCount() const { return shot.whiteCount; }
  bool isCoveringQueen() const { return shot.isCoveringQueen; }
  Ref<ui::Image> timerImg_P1, timerImg_P2;
  Ref<Timer> p1Timer, p2Timer;  // the old board's fill timers, stopped at every shot
  bool isMyGameOver = false;
  bool sessionTimeOut = false;
  bool endGameSession = false;
  Ref<NotificationHandler> notificationHandlerRef;
  std::vector<Ref<Node>> gameLeftImgList;
  int showAdAtTurn = 5;
  int turnCounterForAds = 0;
  std::vector<Ref<Node>> listofAllPieces;
  std::string p_BlackPieceTemplateName = "BlackPiece";
  std::string p_WhitePieceTemplateName = "WhitePiece";
  std::string p_QueenPieceTemplateName = "QueenPiece";
  int lastInstanceID = 0;
  float turnTimedelay = 0.1f;  // seconds before a turn change
  std::vector<Ref<Node>> potColliderHolder;
  int adLastPlayerID = 0;
  bool overOnce = true, endSessionOnce = true;
  std::vector<Ref<Node>> movingPieces;
  std::vector<Ref<Node>> positionsForPieces;
  Ref<Node> strikerGO;
  // Turned for each player's view: the board one unit below the middle of the screen.
  Ref<Node> cameraNode;

  // Master.
  Routine LoadPieces();
  Routine SpawnStriker();
  void SpawnWhite();
  void SpawnBlack();
  void RestoreQueenOnBoard();
  Vec2 GetAvailablePosition(bool preferCentre = false);

  // Every device.
  Routine UpdateTurn();
  void RequestForTurnUpdate();
  void AssignInstantiatedPieces();
  void UpdateStrikerPos(float pos);
  void StrikerRef_strikerState(StrikerState state, float data);
  void ResetTimer();
  // Every device restarts its turn clock.
  void SendRequestToResetTimer();
  void TimerOver();
  void ReceiveRestartTurnTimerRequest();
  void ReceiveRequestToSpawnCarromPiece(int colourId);

  // Shooter.
  Routine SettingTheTurn();
  Routine EnableDisablePotColliderTriggers(bool status);
  void UpdateNumberOfMovingPieces(Node& piece, bool shouldAdd);
  void ShotTaken();
  Routine EvaluateGame();
  void UpdateBlackPiece(int amount);
  void UpdateWhitePieces(int amount);
  void UpdateQueenStatus();
  void SetFoul(int status);
  // The shooter's own man goes back after a foul, when it has one counted.
  void RestorePieceOnBoard();
  // The judgement of a shot, in order: the end of the game, the queen rule, then keep or pass.
  bool IsGameOver() const;
  void ValidateQueenCovering();
  void CheckQueenRule();
  void EvalTurn();
  void TakeTurnAgain();
  void RequestMasterToSpawnWPiece(int pieceColorID);
  BoardCount CountBoard() const;

  // Through the room service when there is one.
  void DestroyPiece(Node& piece);
  void TakeOwnership(Node& body);

  bool IsShooter() const;
  bool OwnsStrikerNow() const;
  // The shooter simulates the striker and every piece: its shot moves them all.
  bool OwnsAllBodies() const;
  int TurnId() const;

  // Where this device's turn stands (turn_rules.h); the flags below are read off it.
  TurnPhase Phase() const { return phase; }
  // The first turn change is still to come; it waits longer and leaves the striker alone.
  bool isInitial() const { return BeforeTheFirstTurn(phase); }
  bool skipFirst() const { return BeforeTheFirstTurn(phase); }
  // The current own turn is fresh and its question is still to be asked.
  bool canAskQuestion() const { return phase == TurnPhase::Question; }
  // This device judges the shots of the current turn.
  bool canEvaluate() const { return IsOwnTurn(phase); }
  // The shooter may shoot once it holds every body: not before the question of a fresh turn has been
  // answered right, nor with a shot on its way, nor once the turn's end has been asked for.
  bool ShotAllowed() const { return phase == TurnPhase::Aiming && OwnsAllBodies(); }
  // This device's fresh turn waits for its question to be answered: no aim is taken meanwhile.
  bool QuestionDue() const { return phase == TurnPhase::Question || phase == TurnPhase::Answering; }
  // A shot is on its way or being judged.
  bool ShotInFlight() const { return ShotOnItsWay(phase); }
  // The shooter's turn goes on: its end has not been asked for, nor is a change on its way.
  bool TurnGoesOn() const { return IsShooter() && match::TurnGoesOn(phase); }

  // The leave button: the final learning record goes out now, unless it went already.
  void SendRecordOnLeaving();

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;

 private:
  Routine PlayerDataAndOrientation();
  Routine HudHookUp();
  void FindStriker();
  void HookStriker(Striker& striker);
  void SetSliders();
  // The shooter's slider and striker show whether they take a finger now.
  void ShowWhatTheShooterMayDo();
  bool InAPocket(const Node& man) const;
  // The rules and every panel that would hide the question or the board close for this device's turn.
  void ClearTheBoardForTheShooter();
  void SetTimer();
  void SetActivePlayersData();
  void SendUserDataToClientManager();
  void OnBusMessage(const shell::RXMsg& message);
  void PutPieceBack(const std::string& templateName);
  void SetPieceColliders(bool enabled);
  void DropDeadPieces();
  void TakeOwnershipOfBodies();
  std::string DescribeBoard() const;
  Node* MakePiece(const std::string& templateName, Vec2 at);
  bool AnyPieceSliding() const;
  void HearTheRelay();
  void TimeUp();

  // Moves the turn on by `event`; false, and nothing changes, when the event does not count now.
  bool Step(TurnEvent event);

  TurnPhase phase = TurnPhase::BeforeFirstTurn;
  TurnChanges changes;      // the turn changes heard, each to happen in its turn
  int turnSerial = 0;       // grows with each turn change, so a routine can tell that its turn is over
  BoardCount judgedBoard;   // the board as the last shot left it
  int potSwitches = 0;      // grows with each pocket switch: a pending one gives way to a later one
  double lastTakeover = 0;  // when the shooter last asked for the bodies
};

}  // namespace flickwell::match
