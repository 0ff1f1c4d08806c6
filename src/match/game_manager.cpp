#include "match/game_manager.h"

#include "lobby/room_session.h"
#include "match/board_line.h"
#include "match/board_utilities.h"
#include "match/client_manager.h"
#include "match/disc_sync.h"
#include "match/finish_order.h"
#include "match/match_partners.h"
#include "match/notification_handler.h"
#include "match/ownership_transfer.h"
#include "match/piece_base_class.h"
#include "match/placeholder_script.h"
#include "match/placement_slider.h"
#include "match/player_turn_timer.h"
#include "match/striker.h"
#include "match/turn_manager.h"
#include "match/ui_manager.h"
#include "platform/body.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::match {

namespace {
constexpr float kFirstTurnWait = 2;      // seconds before the first turn
constexpr float kQuestionDelay = 1;      // seconds into a fresh turn
constexpr float kPocketsOnDelay = 3;     // seconds into the shooter's turn
constexpr float kPiecesLookUpDelay = 3;  // seconds after waking
constexpr float kStrikerLookUpWait = 2;  // seconds after waking
constexpr float kPieceSpawnWait = 1;     // seconds before the master makes the pieces
constexpr double kTakeoverRetrySeconds = 1;
// Under a parent at (960, 832.5) these put the board one unit below the middle of each view.
constexpr Vec2 kPlayerOneView{-960, -831.5f};
constexpr Vec2 kPlayerTwoView{-960, -833.5f};

MatchPartners& Partners() { return MatchPartners::Current(); }

// The device's room link while it is in a room: then the board's bodies are networked objects.
RoomLink* RoomOf(Device& device) {
  RoomLink* link = RoomLink::Of(device);
  return link && link->Client().InRoom() ? link : nullptr;
}

bool IsMine(const Node& body) {
  const auto* ownership = body.Get<OwnershipTransfer>();
  return !ownership || ownership->IsMine();
}
}  // namespace

// ---- life ----

void GameManager::Wake() {
  if (m_Instance && m_Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  m_Instance = this;
  if (placeHolderParent)
    for (Node* child : placeHolderParent->Children()) positionsForPieces.push_back(child->Self());
  if (ResetScene) ResetScene->onClick.Add([] { Device::Current().LoadScene("Menu"); });
  StartRoutine(PlayerDataAndOrientation());
  StartRoutine(HudHookUp());
  // Before the first request: on the master it comes straight back.
  if (!Partners().Alone()) HearTheRelay();
  if (Partners().IsMasterClient()) RequestForTurnUpdate();
  Invoke([this] { AssignInstantiatedPieces(); }, kPiecesLookUpDelay);
}

void GameManager::HearTheRelay() {
  ClientManager::onCarromTurnUpdate.Subscribe(*this, [this] { StartRoutine(UpdateTurn()); });
  ClientManager::onRestartTurnTimer.Subscribe(*this, [this] { ReceiveRestartTurnTimerRequest(); });
  ClientManager::onSpawnPieceOnMaster.Subscribe(*this,
                                                [this](int colourId) { ReceiveRequestToSpawnCarromPiece(colourId); });
  ClientManager::onQueenCoverCleared.Subscribe(*this, [this] { shot.isCoveringQueen = false; });
  // The first match scene to report in has the master set up the board.
  lobby::RoomSession::onSpawnBoard.Subscribe(*this, [this](lobby::RoomSession*) {
    StartRoutine(LoadPieces());
    StartRoutine(SpawnStriker());
  });
}

void GameManager::Begin() {
  auto& sliders = playInformation.sliders;
  for (auto& slider : sliders) {
    if (!slider) continue;
    Ref<ui::Slider> ref = slider;
    slider->onValueChanged.Add([this, ref](float value) {
      auto* placement = dynamic_cast<PlacementSlider*>(ref.Get());
      UpdateStrikerPos(placement ? placement->StrikerX(value) : value);
    });
  }
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) { OnBusMessage(message); });
  if (auto* relay = ClientManager::Instance.Get()) relay->isGamePlayStarted = true;
  SetActivePlayersData();
  if (auto* ui = UIManager::instance.Get()) ui->ShowHideRules(true);
  Partners().Quiz().MarkGameStart();
  if (NotificationHandler* notices = notificationHandlerRef.Get()) notices->startTime = GetDevice().Time();
  // Alone at the board, the device is the master that the room would have told to set it up.
  if (Partners().Alone()) {
    StartRoutine(LoadPieces());
    StartRoutine(SpawnStriker());
  }
}

void GameManager::Frame() {
  // A body that another device took while this turn was starting is asked for again before the shot.
  if (TurnGoesOn() && !ShotInFlight() && GetDevice().Time() - lastTakeover > kTakeoverRetrySeconds && !OwnsAllBodies())
    TakeOwnershipOfBodies();
  if (endGameSession && endSessionOnce) {
    endSessionOnce = false;
    if (auto* ui = UIManager::instance.Get()) ui->StartRoutine(ui->ShowSessionEndPanel());
  }
  if (isMyGameOver && overOnce) {
    overOnce = false;
    // A question still open as the game ends (the other player left, say) closes with it: an answer given
    // after the record went would be in no report.
    Partners().Quiz().CloseQuestion();
    SendUserDataToClientManager();
  }
}

Routine GameManager::PlayerDataAndOrientation() {
  // The room's list and this device's id, as they stand now: the names and the view follow from them.
  if (auto* session = lobby::RoomSession::room.Get(); session && !Partners().Alone())
    session->AssignPlayerDataOnRegistration();
  const auto players = Partners().PlayersList();
  if (!players.empty() && !players[0].empty() && playInformation.playerOneName)
    playInformation.playerOneName->SetText(ShortName(players[0]));
  if (players.size() > 1 && playInformation.playerTwoName)
    playInformation.playerTwoName->SetText(ShortName(players[1]));
  const int id = Partners().PlayerID();
  Node& node = GetNode();
  if (id == 1) {
    node.localRotation = 0;
    node.localPosition = kPlayerOneView;
  } else if (id == 2) {
    node.localRotation = 180;
    node.localPosition = kPlayerTwoView;
  }
  co_return;
}

Routine GameManager::HudHookUp() {
  if (auto* image = playInformation.playerOneImage.Get()) image->SetSprite(playInformation.whitePiece);
  if (auto* image = playInformation.playerTwoImage.Get()) image->SetSprite(playInformation.blackPiece);
  co_await NextFrame{};  // the turn clock may wake after the controller
  if (auto* timer = PlayerTurnTimer::Instance.Get()) {
    if (timer->playerTimerImgList.size() < 2) timer->playerTimerImgList.resize(2);
    timer->playerTimerImgList[0] = timerImg_P1;
    timer->playerTimerImgList[1] = timerImg_P2;
  }
  co_await Seconds{kStrikerLookUpWait};
  // The striker is made by the master; a device keeps looking until it is there.
  co_await Until{[this] {
    FindStriker();
    return static_cast<bool>(strikerGO);
  }};
}

void GameManager::FindStriker() {
  if (strikerGO) return;
  if (Node* found = GetDevice().Find("Striker(Clone)"))
    if (auto* striker = found->Get<Striker>()) HookStriker(*striker);
}

void GameManager::HookStriker(Striker& striker) {
  strikerGO = striker.GetNode().Self();
  strikerRef = striker.Self<Striker>();
  striker.strikerState.Subscribe(*this,
                                 [this](StrikerState state, float data) { StrikerRef_strikerState(state, data); });
  // Only the device that simulates it puts it anywhere; the others see it where its owner has it.
  if (IsMine(striker.GetNode())) striker.GetNode().SetWorldPosition({0, playInformation.house_horiz_one.y});
  // A turn armed before the striker was known still gets its striker ready.
  if (IsShooter() && TurnId() != 0) {
    striker.CheckIfCanDrag();
    striker.resetOnce = true;
    striker.StartRoutine(striker.DoResetStriker());
  }
}

void GameManager::SetActivePlayersData() {
  auto* relay = ClientManager::Instance.Get();
  if (!relay) return;
  relay->activePlayerList.clear();
  for (const std::string& name : relay->InGamePlayersList) {
    if (name.empty()) continue;
    ActivePlayerData present;
    present.activePlID = static_cast<int>(relay->activePlayerList.size()) + 1;
    present.activePlName = name;
    relay->activePlayerList.push_back(present);
  }
}

// ---- set-up by the master ----

Node* GameManager::MakePiece(const std::string& templateName, Vec2 at) {
  if (RoomLink* link = RoomOf(GetDevice())) return link->Instantiate(templateName, at, 0);
  Node* piece = GetDevice().Instantiate(templateName);
  if (piece) piece->SetWorldPosition(at);
  return piece;
}

void GameManager::DestroyPiece(Node& piece) {
  RoomLink* link = RoomOf(GetDevice());
  auto* view = piece.Get<NetworkView>();
  if (link && view && view->viewId != 0)
    link->Destroy(*view);
  else
    GetDevice().Destroy(&piece);
}

void GameManager::TakeOwnership(Node& body) {
  if (auto* ownership = body.Get<OwnershipTransfer>()) ownership->TakeoverOwnership();
}

bool GameManager::OwnsStrikerNow() const { return IsShooter() && strikerGO && IsMine(*strikerGO); }

bool GameManager::OwnsAllBodies() const {
  if (!OwnsStrikerNow()) return false;
  for (const auto& piece : listofAllPieces)
    if (piece && !piece->IsDestroying() && !IsMine(*piece)) return false;
  return true;
}

Routine GameManager::LoadPieces() {
  co_await Seconds{kPieceSpawnWait};
  for (int i = 0; i < 5; ++i) {
    MakePiece(p_BlackPieceTemplateName, GetAvailablePosition());
    co_await Seconds{0.001};
    MakePiece(p_WhitePieceTemplateName, GetAvailablePosition());
    co_await Seconds{0.001};
    lastInstanceID = i;
  }
  lastInstanceID += 1;
  MakePiece(p_QueenPieceTemplateName, GetAvailablePosition(true));
  AssignInstantiatedPieces();
}

Routine GameManager::SpawnStriker() {
  co_await Seconds{kPieceSpawnWait};
  Node* made = MakePiece("CarromPrefabs/Striker", GetNode().WorldPosition());
  if (!made) made = GetDevice().Find("Striker(Clone)");
  if (made)
    if (auto* striker = made->Get<Striker>(); striker && !strikerGO) HookStriker(*striker);
}

void GameManager::AssignInstantiatedPieces() {
  listofAllPieces.clear();
  for (const std::string* tag : {&kWhiteTag, &kBlackTag, &kQueenTag})
    for (Node* node : GetDevice().FindAllWithTag(*tag)) listofAllPieces.push_back(node->Self());
}

Vec2 GameManager::GetAvailablePosition(bool preferCentre) {
  std::vector<Ref<Node>> order = positionsForPieces;
  if (preferCentre)
    std::stable_partition(order.begin(), order.end(),
                          [](const Ref<Node>& spot) { return spot && spot->name == "Centre"; });
  for (auto& spot : order) {
    auto* place = spot ? spot->Get<PlaceholderScript>() : nullptr;
    if (!place || place->CheckOccupied()) continue;
    place->IsOccupied = true;
    return spot->WorldPosition();
  }
  return {};
}

// ---- the turn cycle ----

int GameManager::TurnId() const { return TurnManager::CurrentTurnID(); }

bool GameManager::IsShooter() const {
  const int turn = TurnId();
  // Alone at the board the device is whoever's turn it is.
  return turn != 0 && Partners().PlayerID() == turn;
}

bool GameManager::Step(TurnEvent event) {
  const std::optional<TurnPhase> next = NextPhase(phase, event);
  if (!next) return false;
  const bool wasDue = QuestionDue();
  phase = *next;
  if (wasDue != QuestionDue()) ShowWhatTheShooterMayDo();
  return true;
}

void GameManager::RequestForTurnUpdate() {
  if (Step(TurnEvent::ChangeAsked)) Partners().Room().UpdateCarromTurnForAllClients();
}

Routine GameManager::UpdateTurn() {
  const bool first = isInitial();
  Step(TurnEvent::ChangeAccepted);
  const int place = changes.Heard();
  // A change heard while another is under way (two that came at once) follows it.
  while (!changes.Due(place)) co_await NextFrame{};
  const float wait = first ? kFirstTurnWait : turnTimedelay;
  Striker* striker = strikerRef.Get();
  if (first) {
    // The first turn change leaves the striker as the master made it.
  } else if (striker) {
    if (Node* trail = striker->GetNode().FindChild("Trail")) trail->Hide();
    if (striker->rb) striker->rb->SetColliderEnabled(false);
  }
  if (striker) striker->ResetStrikerColor();

  co_await Seconds{wait};
  // The game may have ended during the wait (the other player left): no turn, question or advert follows,
  // which would cover the end panel and its way back to the lobby. The change is done with, so that any
  // heard after it does not wait for it.
  if (isMyGameOver || endGameSession) {
    changes.Made();
    co_return;
  }
  adLastPlayerID = TurnId();
  if (TurnManager* turns = TurnManager::instance.Get()) turns->currentTurnID = NextTurnId(turns->currentTurnID);
  ++turnSerial;
  // Every device logs the board as the turn changes, when the discs lie still everywhere: two devices'
  // lines of one turn show whether they agree.
  Log::Info("turn {}: player {} shoots; the board: {}", turnSerial, TurnId(), DescribeBoard());
  changes.Made();
  // A turn whose end has been heard already is over before it starts: its shooter does not arm it, and
  // does not take the discs from the next shooter. The turn stays in its change until the next one.
  const bool over = changes.Pending();
  if (!over) Step(IsShooter() ? TurnEvent::OwnTurnBegan : TurnEvent::OtherTurnBegan);
  DropDeadPieces();
  SetPieceColliders(false);
  StartTurn(shot);
  AssignInstantiatedPieces();
  if (Partners().Alone()) StartRoutine(PlayerDataAndOrientation());

  striker = strikerRef.Get();
  if (IsShooter() && !over) {
    TakeOwnershipOfBodies();
    StartRoutine(SettingTheTurn());
    StartRoutine(EnableDisablePotColliderTriggers(true));
  } else {
    StartRoutine(EnableDisablePotColliderTriggers(false));
    if (striker) striker->CheckIfCanDrag();
    // The discs shown here still fill the master's spots and answer queries.
    SetPieceColliders(true);
  }
  if (adLastPlayerID != 0 && adLastPlayerID == Partners().PlayerID())
    if (CountHandOverForAdvert(turnCounterForAds, showAdAtTurn)) Partners().showAdvert();
}

std::string GameManager::DescribeBoard() const {
  std::vector<DiscPlace> discs;
  for (DiscSync* disc : GetDevice().FindComponents<DiscSync>()) {
    const Node& node = disc->GetNode();
    const auto* view = node.Get<NetworkView>();
    if (view && !node.IsDestroying()) discs.push_back({view->viewId, node.tag, node.WorldPosition()});
  }
  return BoardLine(std::move(discs));
}

void GameManager::TakeOwnershipOfBodies() {
  lastTakeover = GetDevice().Time();
  DropDeadPieces();
  if (strikerGO) TakeOwnership(*strikerGO);
  for (auto& piece : listofAllPieces)
    if (piece) TakeOwnership(*piece);
}

Routine GameManager::SettingTheTurn() {
  const int serial = turnSerial;
  // A fresh turn asks its question first; a kept one goes straight on.
  const bool fresh = canAskQuestion();
  if (Striker* striker = strikerRef.Get()) {
    striker->StartRoutine(striker->DoResetStriker());
    striker->CheckIfCanDrag();
  }
  SetSliders();
  SetTimer();
  if (!fresh) ClearTheBoardForTheShooter();
  if (fresh) {
    // No shot until the question has been answered right.
    co_await Seconds{kQuestionDelay};
    if (serial != turnSerial || isMyGameOver || endGameSession) co_return;
    ClearTheBoardForTheShooter();
    // Unless the turn's end was asked for meanwhile.
    if (phase == TurnPhase::Question) {
      Partners().Quiz().AskQuestion();
      Step(TurnEvent::NoQuestion);  // no categories: the turn goes on with its clock
    }
  }
  DropDeadPieces();
  SetPieceColliders(true);
}

// The question stands above every panel, but a panel left open under it would hide the board again
// once it is answered, with the turn's clock running.
void GameManager::ClearTheBoardForTheShooter() {
  if (auto* ui = UIManager::instance.Get()) ui->ShowHideRules(false);
  Partners().closePanels();
}

void GameManager::SetSliders() {
  auto& sliders = playInformation.sliders;
  for (auto& slider : sliders)
    if (slider) slider->SetInteractable(false);
  const size_t own = TurnId() == 2 ? 1 : 0;
  if (own < sliders.size() && sliders[own]) {
    // Shown from the start of the turn, it takes the finger while the shooter aims: once the turn's
    // question is answered right, not while a wrong answer hands the turn over.
    sliders[own]->SetInteractable(phase == TurnPhase::Aiming);
    if (auto* placement = dynamic_cast<PlacementSlider*>(sliders[own].Get())) placement->rightToLeft = own == 1;
  }
}

void GameManager::ShowWhatTheShooterMayDo() {
  if (!IsShooter()) return;
  SetSliders();
  if (Striker* striker = strikerRef.Get()) striker->ShowWhetherAimable();
}

void GameManager::SetTimer() {
  if (IsShooter()) SendRequestToResetTimer();
}

void GameManager::SendRequestToResetTimer() {
  shell::MessageBus::Publish(shell::RXMsg::Create<shell::MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER>(this));
}

void GameManager::ReceiveRestartTurnTimerRequest() {
  if (auto* timer = PlayerTurnTimer::Instance.Get()) timer->StartPlayerTurnTimer();
  // The clock goes again once the shooter has answered: the line says whose turn it is, not that
  // a question is open.
  if (TurnManager* turns = TurnManager::instance.Get()) turns->TurnStatusNotification();
  if (IsShooter())
    if (Striker* striker = strikerRef.Get()) striker->resetOnce = true;
}

Routine GameManager::EnableDisablePotColliderTriggers(bool status) {
  const int serial = ++potSwitches;
  if (status)
    co_await Seconds{kPocketsOnDelay};
  else
    co_await NextFrame{};
  if (serial != potSwitches) co_return;  // a later switch has the last word
  for (auto& pocket : potColliderHolder)
    if (pocket)
      if (auto* body = pocket->Get<Body>()) body->SetColliderEnabled(status);
}

void GameManager::DropDeadPieces() {
  std::erase_if(listofAllPieces, [](const Ref<Node>& piece) { return !piece || piece->IsDestroying(); });
}

void GameManager::SetPieceColliders(bool enabled) {
  for (auto& piece : listofAllPieces)
    if (piece)
      if (auto* man = piece->Get<PieceBaseClass>(); man && !man->isPot && man->rb) man->rb->SetColliderEnabled(enabled);
}

void GameManager::UpdateStrikerPos(float pos) {
  Striker* striker = strikerRef.Get();
  if (!striker || !striker->canDrag) return;
  const Vec2 at = striker->GetNode().WorldPosition();
  striker->GetNode().SetWorldPosition({pos, at.y});
}

void GameManager::StrikerRef_strikerState(StrikerState state, float data) {
  auto& info = playInformation;
  switch (state) {
    case StrikerState::SHOT:
      for (auto& slider : info.sliders)
        if (slider) slider->SetInteractable(false);
      break;
    case StrikerState::Dragging:
      if (info.powerBar) info.powerBar->SetValue(data, false);
      if (info.showPercentage) info.showPercentage->SetText(PercentText(data));
      break;
    case StrikerState::STOPPED:
      for (auto& slider : info.sliders)
        if (auto* placement = dynamic_cast<PlacementSlider*>(slider.Get())) placement->SetSlider(0);
      if (info.powerBar) info.powerBar->SetValue(0, false);
      if (info.showPercentage) info.showPercentage->SetText(PercentText(0));
      break;
    case StrikerState::RESET:
      break;
  }
}

// Only the old board's fill timers stop; the turn clock keeps running.
void GameManager::ResetTimer() {
  for (Timer* fill : {p1Timer.Get(), p2Timer.Get()})
    if (fill) fill->DisableTimer();
}

void GameManager::TimerOver() {
  // A shot made in time is played out and judged; the clock has its say only if that keeps no turn.
  if (ShotInFlight()) {
    Step(TurnEvent::ClockRanOut);
    return;
  }
  TimeUp();
}

void GameManager::TimeUp() {
  if (shot.isCoveringQueen) {
    shot.isCoveringQueen = false;
    RequestMasterToSpawnWPiece(static_cast<int>(PieceColour::Queen));
  }
  RequestForTurnUpdate();
}

void GameManager::OnBusMessage(const shell::RXMsg& message) {
  using shell::MSG_ID;
  switch (message.msgID) {
    case MSG_ID::WRONG_ANSWER_DONT_MOVE:
      RequestForTurnUpdate();
      break;
    case MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS:
      Step(TurnEvent::QuestionOpened);
      break;
    case MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER:
      Step(TurnEvent::RightAnswer);  // while a question is open, this is its right answer
      // Alone, no relay echoes it back to every device.
      if (Partners().Alone()) ReceiveRestartTurnTimerRequest();
      break;
    case MSG_ID::CC_RECEIVE_UPDATE_TURN_WAIT:
      StartRoutine(UpdateTurn());
      break;
    default:
      break;
  }
}

void GameManager::SendRecordOnLeaving() {
  if (!overOnce) return;
  overOnce = false;
  const NotificationHandler* notices = notificationHandlerRef.Get();
  const double played = notices ? GetDevice().Time() - notices->startTime : 0;
  Partners().Room().SendRecordOnLeaving(PlayTime(played));
}

void GameManager::SendUserDataToClientManager() { Partners().Quiz().SendFinalRecord(); }

}  // namespace flickwell::match
