/*
 * Turns a landing into captures and walks the captured pins home. VerifyKill compares the landing
 * square with the other pins and publishes one kill record per victim; nothing on the board
 * changes at that point. The change comes when a record is received: KillOwnPin checks it, starts
 * the walk back and sets the pin's entry in the board's pp table to the start. The table is
 * therefore ahead of the picture while a pin walks, and DelayJumpMove relies on that to notice a
 * pin that has set out again.
 */
#include "legacy/kill.h"

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/race_messages.h"
#include "legacy/race_records.h"
#include "legacy/race_room.h"
#include "platform/log.h"
#include "shell/rx_msg.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::PayloadOf;
using shell::RXMsg;

namespace {
constexpr float kStepBackSeconds = 0.05f;
// Indexed by colour number, so the order has to match what ColourOfLetter returns.
const char* const kColourNames[kColours] = {"Green", "Yellow", "Blue", "Red"};
}  // namespace

void Kill::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::CC_RECEIVE_MESSAGE_TO_GET_KILLED) KillOwnPin(message.data);
  });
}

// The board is looked up again each frame until it is found; the start holders are filled only
// after that.
void Kill::Frame() {
  if (!gameRef)
    if (Node* canvas = GetDevice().Find("MyLudoCanvas"))
      if (Game* board = canvas->GetInChildren<Game>(true)) gameRef = board->Self<Game>();
  bool missing = false;
  for (const auto& holder : playerInitialPosition) missing = missing || !holder;
  if (missing && gameRef && canUpdateInitial) UpdatePinsInitialPositions();
}

void Kill::UpdatePinsInitialPositions() {
  // Cleared before the lookup, so Frame asks for the holders once; one that isn't found stays
  // empty.
  canUpdateInitial = false;
  Node* board = gameRef ? &gameRef->GetNode() : nullptr;
  if (!board) return;
  for (int colour = 0; colour < kColours; ++colour)
    if (Node* holder = board->FindChild("Board_Holder/BoardImg/initPos_" + std::to_string(colour + 1)))
      playerInitialPosition[colour] = holder->Self();
}

// The landing square is read from pp, so pp must already hold the pin's new position when this is
// called. pinNumber is used as an index unchecked and must name a pin of that colour.
void Kill::VerifyKill(Node& _currPlayer, int _currWapointIndex, int pinNumber) {
  Log::Info("******************** Verifying For Kill ********************");
  Game* board = gameRef.Get();
  if (!board || _currWapointIndex < 0 || _currWapointIndex >= kColours) return;
  const int position = board->pp[_currWapointIndex][pinNumber];
  for (const Capture& taken : FindCaptures(board->pp, board->Present(), _currWapointIndex, position)) {
    Node* victim = board->p[taken.colour][taken.pin].Get();
    if (!victim) continue;
    // Player ids run one above colours: a victim of colour 2 is reported as player 3.
    SendMessageToKillOtherPlayer(taken.position, *victim, taken.colour, board->StartSpot(taken.colour, taken.pin),
                                 taken.colour + 1);
  }
  (void)_currPlayer;
}

// x is the victim's position at capture, which becomes the length of its walk home. Pin and holder
// travel by name, and KillOwnPin finds the pin again from that name.
void Kill::SendMessageToKillOtherPlayer(int x, Node& y, int plWayPointIndex, Node* init, int playerKilledID) {
  Log::Info("Sending Kill Message");
  Game* board = gameRef.Get();
  Log::Info("Current Player ID : {}", board ? board->LocalPlayerId() : 0);
  Log::Info("X : {}", x);
  Log::Info("Y : {}", y.name);
  Log::Info("Player WaypointIndex : {}", plWayPointIndex);
  Log::Info("Init : {}", init ? init->name : std::string());
  Log::Info("Player Killed ID : {}", playerKilledID);
  KillPinData data;
  data.playerIDToKill = playerKilledID;
  data.pinKilledIndex = x;
  data.killedPinName = y.name;
  data.killedPinWayPointIndex = plWayPointIndex;
  data.killedPinInitPosHolderName = init ? init->name : std::string();
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_MESSAGE_TO_KILL>(this, data));
  // At a board without a room the capture comes straight back.
  if (board && board->manager && board->manager->playsAlone)
    MessageBus::Publish(RXMsg::Create<MSG_ID::CC_RECEIVE_MESSAGE_TO_GET_KILLED>(this, data));
}

// Every device, the capturer's too: the pin walks home and its position is 0 from now on. A record that
// names no pin of the board, or a position off the path, is dropped.
void Kill::KillOwnPin(const std::any& _recvdKillDataObj) {
  Log::Info("Inside Kill Own Pin");
  const auto* data = std::any_cast<PayloadOf<MSG_ID::CC_RECEIVE_MESSAGE_TO_GET_KILLED>>(&_recvdKillDataObj);
  Game* board = gameRef.Get();
  if (!data || !board) return;
  Log::Info("Killing Pins");
  const std::string& name = data->killedPinName;
  // The first character gives the colour and the second the pin, so a name ending in 2 after its
  // letter is pin 2. An empty or one-character name leaves -1 and is dropped below.
  const int colour = name.empty() ? -1 : ColourOfLetter(name[0]);
  const int pin = name.size() >= 2 ? name[1] - '0' : -1;
  if (colour < 0 || pin < 0 || pin >= kPinsPerColour || !IsPosition(data->pinKilledIndex) ||
      data->killedPinWayPointIndex != colour) {
    Log::Warning("a capture of no pin on the board: {}", name);
    return;
  }
  Log::Info("{} Color Got Killed {}", kColourNames[colour], name);
  if (Node* victim = board->p[colour][pin].Get()) KillPinMove(data->pinKilledIndex, *victim, colour, pin);
  // Set at once, not at the end of the walk: the walk's first look at pp comes after a wait and
  // must find the start there, or it would stop.
  board->pp[colour][pin] = kStart;
  if (data->playerIDToKill == board->LocalPlayerId() || (board->manager && board->manager->playsAlone))
    board->firstTurnTime[colour] = true;
}

void Kill::KillPinMove(int x, Node& y, int plWayPointIndex, int pinNumber) {
  if (SoundSource* sound = audioKill.Get()) sound->Play();
  StartRoutine(DelayJumpMove(x, y.Self(), plWayPointIndex, pinNumber));
}

Routine Kill::DelayJumpMove(int x, Ref<Node> y, int plWayPointIndex, int pinNumber) {
  // The capture is sent as the move is, while the pin that takes it is still on its way.
  if (Game* board = gameRef.Get(); board && board->WalksEndAt() > GetDevice().Time())
    co_await Seconds{board->WalksEndAt() - GetDevice().Time()};
  // From x = 5 the pin is placed on 5, 4, 3, 2 and then its start spot: five waits of 0.05 s, 0.25
  // s in all.
  for (int i = x - 1; i >= 0; --i) {
    co_await Seconds{kStepBackSeconds};
    // Board and pin are fetched anew after every wait, since either may have gone meanwhile.
    Game* board = gameRef.Get();
    if (!board || !y) co_return;
    // A pin that has left its start again since is no longer this walk's.
    if (board->pp[plWayPointIndex][pinNumber] != kStart) co_return;
    if (i == 0)
      board->PlacePin(*y, plWayPointIndex, pinNumber, kStart);
    else
      board->PlacePin(*y, plWayPointIndex, pinNumber, i + 1);
  }
}

}  // namespace flickwell::legacy
