// The shot on the shooter's device, from the pockets to the judgement, and the master's answer to a
// request to put a piece back.
#include "match/disc_sync.h"
#include "match/game_manager.h"
#include "match/match_partners.h"
#include "match/notification_handler.h"
#include "match/piece_base_class.h"
#include "match/pot_script.h"
#include "match/striker.h"
#include "platform/body.h"
#include "platform/log.h"

namespace flickwell::match {

namespace {
constexpr float kSettleSeconds = 0.3f;  // after the last disc stops, before the judgement
constexpr int kMenPerColour = 5;

MatchPartners& Partners() { return MatchPartners::Current(); }

// A footer notice in the selected campaign's language, or in English where its table has none.
Text Notice(const std::string& identifier, const Text& english) {
  Text text = MatchPartners::Current().uiText(identifier);
  return text.empty() ? english : text;
}

bool OnBoard(const Node& node) {
  const auto* piece = node.Get<Piece>();
  return piece && piece->IsAlive && !piece->isPot && !node.IsDestroying();
}
}  // namespace

void GameManager::UpdateNumberOfMovingPieces(Node& piece, bool shouldAdd) {
  std::erase_if(movingPieces, [&](const Ref<Node>& moving) { return !moving || moving == &piece; });
  if (shouldAdd) movingPieces.push_back(piece.Self());
}

bool GameManager::AnyPieceSliding() const {
  for (auto* body : GetDevice().FindComponents<PieceBaseClass>())
    if (body->isPot) return true;
  return false;
}

BoardCount GameManager::CountBoard() const {
  BoardCount count;
  for (Node* node : GetDevice().FindAllWithTag(kWhiteTag)) count.whites += OnBoard(*node);
  for (Node* node : GetDevice().FindAllWithTag(kBlackTag)) count.blacks += OnBoard(*node);
  for (Node* node : GetDevice().FindAllWithTag(kQueenTag)) count.queen = count.queen || OnBoard(*node);
  return count;
}

void GameManager::ShotTaken() {
  if (!IsShooter() || !Step(TurnEvent::Shot)) return;
  StartRoutine(EvaluateGame());
}

Routine GameManager::EvaluateGame() {
  const int serial = turnSerial;
  // Even a shot too weak to move anything is judged, as a miss, once the impulse has had its step.
  co_await NextPhysicsStep{};
  co_await NextFrame{};
  co_await Until{[this] {
    std::erase_if(movingPieces, [](const Ref<Node>& moving) { return !moving; });
    return movingPieces.empty() && Bodies::World(GetDevice()).AllAtRest() && !AnyPieceSliding();
  }};
  co_await Seconds{kSettleSeconds};
  // A turn that ended while the discs rolled is not judged as the next one's, nor one whose end has been
  // asked for meanwhile.
  if (serial != turnSerial || !IsShooter() || !Step(TurnEvent::ShotStopped)) co_return;
  judgedBoard = CountBoard();
  const bool cleared = IsGameOver();
  if (!canEvaluate() && !cleared) {
    if (phase == TurnPhase::TimeRanOut) TimeUp();
    co_return;
  }
  Log::Info("shot judged with {} white, {} black and {} queen on the board", judgedBoard.whites, judgedBoard.blacks,
            judgedBoard.queen ? 1 : 0);
  if (cleared) {
    Log::Info("the game is over");
    if (NotificationHandler* notices = notificationHandlerRef.Get()) notices->CallMyGameEnded(false);
    co_return;
  }
  CheckQueenRule();
  EvalTurn();
}

bool GameManager::IsGameOver() const { return match::IsGameOver(CountBoard()); }

void GameManager::ValidateQueenCovering() {
  std::vector<PieceColour> putBack;
  match::ValidateQueenCovering(shot, judgedBoard, TurnId(), putBack);
  for (PieceColour colour : putBack) RequestMasterToSpawnWPiece(static_cast<int>(colour));
}

void GameManager::CheckQueenRule() {
  ValidateQueenCovering();
  CoverQueen(shot);
}

void GameManager::EvalTurn() {
  const ShotVerdict verdict =
      match::EvalTurn(shot, {.turnId = TurnId(), .isShooter = IsShooter(), .ownsStriker = OwnsStrikerNow()});
  static const char* const kOutcomes[] = {"the game is over", "the turn is kept", "the turn passes",
                                          "the clock ends the turn"};
  Log::Info("the shot's verdict: {}", kOutcomes[static_cast<int>(verdict.outcome)]);
  for (PieceColour colour : verdict.putBack) RequestMasterToSpawnWPiece(static_cast<int>(colour));
  switch (verdict.outcome) {
    case TurnOutcome::KeepTurn:
      TakeTurnAgain();
      break;
    case TurnOutcome::PassTurn:
      RequestForTurnUpdate();
      break;
    case TurnOutcome::GameOver:
    case TurnOutcome::LeaveToTimer:
      if (phase == TurnPhase::TimeRanOut) TimeUp();
      break;
  }
}

void GameManager::TakeTurnAgain() {
  CheckQueenRule();
  Step(TurnEvent::TurnKept);  // the kept turn has a clock of its own
  StartRoutine(SettingTheTurn());
}

void GameManager::UpdateWhitePieces(int amount) {
  if (IsShooter()) CountMan(shot, PieceColour::White, amount);
}

void GameManager::UpdateBlackPiece(int amount) {
  if (IsShooter()) CountMan(shot, PieceColour::Black, amount);
}

void GameManager::UpdateQueenStatus() {
  CountQueen(shot);
  if (NotificationHandler* notices = notificationsHandler.Get())
    notices->SetMessage(Notice("queenCoverNoticeTxt", u"Pot a piece to cover the queen"));
}

void GameManager::SetFoul(int) {
  if (!IsShooter()) return;
  Log::Info("the striker went into a pocket: a foul");
  if (NotificationHandler* notices = notificationsHandler.Get())
    notices->SetMessage(Notice("strikerFoulNoticeTxt", u"Potting Striker is a Foul!"));
  RestorePieceOnBoard();
  if (shot.isCoveringQueen) {
    shot.isCoveringQueen = false;
    RequestMasterToSpawnWPiece(static_cast<int>(PieceColour::Queen));
  }
}

void GameManager::RestorePieceOnBoard() {
  for (PieceColour colour : match::RestorePieceOnBoard(shot, TurnId()))
    RequestMasterToSpawnWPiece(static_cast<int>(colour));
}

void GameManager::RequestMasterToSpawnWPiece(int pieceColorID) {
  Log::Info("asking the master to put a {} back", TagOf(static_cast<PieceColour>(pieceColorID)));
  Partners().Room().SendRequestToMasterToSpawnCarromPiece(pieceColorID);
}

void GameManager::ReceiveRequestToSpawnCarromPiece(int colourId) {
  if (!Partners().IsMasterClient()) {
    if (colourId == 0) shot.isCoveringQueen = false;
    return;
  }
  if (colourId == 0) RestoreQueenOnBoard();
  if (colourId == 1) SpawnWhite();
  if (colourId == 2) SpawnBlack();
}

// A man in a pocket's reach went in on the shooter's device, though this one may not have heard yet that
// it is gone: it slides in there until its slide ends, and the shooter's request can come first.
bool GameManager::InAPocket(const Node& man) const {
  const auto* sync = man.Get<DiscSync>();
  const Vec2 at = sync ? sync->LatestPosition() : man.WorldPosition();
  for (const auto& pocket : potColliderHolder)
    if (pocket && Distance(pocket->WorldPosition(), at) <= PotScript::kReach) return true;
  return false;
}

void GameManager::PutPieceBack(const std::string& tag) {
  int onBoard = 0;
  for (Node* node : GetDevice().FindAllWithTag(tag)) onBoard += OnBoard(*node) && !InAPocket(*node);
  if (onBoard >= kMenPerColour) {
    Log::Info("No more than five " + tag + " men go on the board");
    return;
  }
  Log::Info("putting a {} man back, beside {} on the board", tag, onBoard);
  const std::string& templateName = tag == kWhiteTag ? p_WhitePieceTemplateName : p_BlackPieceTemplateName;
  Node* piece = MakePiece(templateName, GetAvailablePosition());
  if (!piece) return;
  listofAllPieces.push_back(piece->Self());
  lastInstanceID += 1;
  piece->name += std::to_string(lastInstanceID);
}

void GameManager::SpawnWhite() { PutPieceBack(kWhiteTag); }
void GameManager::SpawnBlack() { PutPieceBack(kBlackTag); }

void GameManager::RestoreQueenOnBoard() {
  shot.isCoveringQueen = false;
  // One still sliding into a pocket is already off the board, also where that is not yet known.
  for (Node* node : GetDevice().FindAllWithTag(kQueenTag))
    if (OnBoard(*node) && !InAPocket(*node)) {
      Log::Info("the queen is on the board: none is put back");
      return;
    }
  Log::Info("putting the queen back");
  if (Node* queen = MakePiece(p_QueenPieceTemplateName, GetAvailablePosition(true)))
    listofAllPieces.push_back(queen->Self());
}

}  // namespace flickwell::match
