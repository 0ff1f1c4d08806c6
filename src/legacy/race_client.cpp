/*
 * Carries the race between the relay and this device's board, in both directions. Relay calls
 * arrive as JSON and are read into values; die faces and moves are checked and go straight to the
 * board, while captures and hand-overs go on over the bus. In the other direction the race's bus
 * messages become relay calls. The load call starts the set-up, which finds the board, stores it
 * in gameScriptRef and makes the pin groups; until then die faces and moves are dropped. The frame
 * step then hangs the groups under the board and looks for late joiners.
 */
#include "legacy/race_client.h"

#include <algorithm>

#include "legacy/game.h"
#include "legacy/manager.h"
#include "legacy/player.h"
#include "legacy/race_messages.h"
#include "legacy/race_records.h"
#include "legacy/race_room.h"
#include "lobby/lobby_manager2.h"
#include "match/client_manager.h"
#include "match/server_manager.h"
#include "platform/log.h"
#include "shell/rx_msg.h"

namespace flickwell::legacy {

using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;

namespace {
constexpr float kBoardShownWait = 0.5f;  // seconds

// Text that does not parse is logged and gives false, and every caller then leaves the record
// unused, so a bad call changes nothing on the board.
template <class Record>
bool Read(const std::string& json, Record& record) {
  std::string error;
  if (ReadJson(json, record, &error)) return true;
  Log::Warning("a race record that does not read: {}", error);
  return false;
}
}  // namespace

// The first live instance keeps the slot; a later one destroys itself and returns before it can
// overwrite Instance.
void RaceClient::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void RaceClient::Begin() {
  ListenToTheRelay();
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    if (message.msgID == MSG_ID::CC_LOAD_LUDO_GAME) SendServerToLoadLudoGame();
  });
}

void RaceClient::ListenToTheRelay() {
  using match::ClientManager;
  ClientManager::onOpponentDiceFaceData.Subscribe(*this, [this](const std::string& json) {
    Log::Info("Receiving Request for the updating the opponent's Dice Face in our view");
    int face = 0;
    // Empty text is dropped before Read, so it leaves no warning in the log.
    if (json.empty() || !Read(json, face)) return;
    if (!IsFace(face)) {
      Log::Warning("a die face of {}: dropped", face);
      return;
    }
    if (Game* board = gameScriptRef.Get()) board->VisualizeOpponentDiceFace(face);
  });
  ClientManager::onPlayerMovedRequest.Subscribe(*this, [this](const std::string& json) { ReceiveMove(json); });
  ClientManager::onKillPlayerData.Subscribe(*this, [this](const std::string& json) {
    if (json.empty()) return;
    Log::Info("Received Kill Data : {}", json);
    KillPinData data;
    if (Read(json, data)) MessageBus::Publish(RXMsg::Create<MSG_ID::CC_RECEIVE_MESSAGE_TO_GET_KILLED>(this, data));
  });
  ClientManager::onUpdateTurn.Subscribe(*this, [this](const std::string& json) {
    Log::Info("Receiving Last Player Pins Index on Client Side : {}", json);
    if (json.empty()) return;
    PlayerPinsData data;
    // Only the JSON is checked here. Player::UpdatePlayerPins takes this message and drops a
    // hand-over with a wrong pin count, a position off the path, or a player whose turn it is not.
    if (Read(json, data)) MessageBus::Publish(RXMsg::Create<MSG_ID::CC_RECEIVE_UPDATE_TURN_WAIT>(this, data));
  });
  ClientManager::onLoadLudoGameData.Subscribe(*this, [this] { LoadLudoGameData(); });
}

// Another device's move: its pin walks here too. A colour, pin or position that is not on the board
// drops the call.
void RaceClient::ReceiveMove(const std::string& json) {
  Log::Info("Receiving Request for the updating the position of sent player in our view");
  PlayerMove move;
  if (json.empty() || !Read(json, move)) return;
  Log::Info("Received player move update now sending to update the position of the PIN {}", json);
  // Text that is not exactly one letter gives -1, so an empty colour is never indexed. Pins count
  // from 0, but positions run from 1 to kFinish.
  const int colour = move.playerPinColor.size() == 1 ? ColourOfLetter(move.playerPinColor[0]) : -1;
  if (colour < 0 || move.pinID < 0 || move.pinID >= kPinsPerColour || move.startMoveIndex < 1 ||
      move.startMoveIndex > kFinish) {
    Log::Warning("a move of no pin on the board: {}", json);
    return;
  }
  Log::Info("Moving {}-pin", move.playerPinColor);
  Game* board = gameScriptRef.Get();
  Node* pin = board ? board->p[colour][move.pinID].Get() : nullptr;
  if (!pin) return;
  // Despite its name, startMoveIndex holds the position after the move, so it is the target here.
  // The pin sets out from where this device has it, and the position the board returns is stored;
  // a difference that remains is put right at the next hand-over.
  board->pp[colour][move.pinID] =
      board->MoveOtherPlayersPin(board->pp[colour][move.pinID], *pin, colour, move.startMoveIndex);
}

// Nothing is set up at this point: the board is shown when the relay's onLoadLudoGameData call
// arrives.
void RaceClient::SendServerToLoadLudoGame() {
  if (auto* relay = match::ClientManager::Instance.Get()) relay->SendServerToLoadLudoGame();
}

void RaceClient::LoadLudoGameData() {
  // The race has begun: the waiting room's countdown asks nobody to start any more.
  if (auto* relay = match::ClientManager::Instance.Get()) relay->m_IsGameStarted = true;
  SetupLudoGameData(RoomPlayerCount());
}

// The count goes only into lp and its label. InstantiatePins works from the relay's player list
// instead.
void RaceClient::SetupLudoGameData(int num) {
  lp = {"VSPer", std::to_string(num)};
  if (ui::Label* mode = V1.Get()) mode->SetText(ToText(lp[0]));
  if (ui::Label* count = v2.Get()) count->SetText(ToText(lp[1]));
  StartRoutine(EnableLudoUI());
}

Routine RaceClient::EnableLudoUI() {
  if (auto* lobby = lobby::LobbyManager2::Instance.Get()) lobby->HideRegistrationView();
  if (Node* holder = ludoGameHolder.Get()) holder->Show();
  if (Node* canvas = ludoGameCanvas.Get()) canvas->Show();
  // The pins are set up as the board shows.
  InstantiatePins();
  co_await Seconds{kBoardShownWait};
}

// If nothing can be instantiated under that name, a new node is made, so the caller gets a group
// either way. The name must end in "(Clone)", because Frame and TakeLateJoiners find the group by
// it, for example "Pins_Player3(Clone)".
Node& RaceClient::MakePinGroup(int colour) {
  Node* canvas = ludoGameCanvas.Get();
  Node* group = GetDevice().Instantiate(playerPinsList[colour], canvas);
  if (!group) group = &GetDevice().CreateNode(playerPinsList[colour], canvas);
  group->name = playerPinsList[colour] + "(Clone)";
  group->SetAnchoredPosition({});
  return *group;
}

void RaceClient::InstantiatePins() {
  Node* canvas = ludoGameCanvas.Get();
  Game* board = canvas ? canvas->GetInChildren<Game>(true) : nullptr;
  if (!board) return;
  gameScriptRef = board->Self<Game>();
  auto* relay = match::ClientManager::Instance.Get();
  // playerPinsObj is set once this device's own group is made, so a repeated load call does not
  // make a second set of pins.
  if (!relay || playerPinsObj) return;
  // This is a reference, so the padding for a room of two changes the relay's own list: {A, B}
  // becomes {A, "", B}. With three entries the size test no longer holds, so it is not padded
  // twice, and Player::SetPlayerData finds B at index 2 and gives it id 3.
  std::vector<std::string>& players = relay->InGamePlayersList;
  const std::string own = OwnNickname();
  // In a room of two the second player plays the third colour, across the board.
  if (RoomPlayerCount() == 2 && players.size() == 2) players = {players[0], std::string(), players[1]};
  for (int position = 0; position < kColours && position < static_cast<int>(players.size()); ++position) {
    if (players[position].empty()) continue;
    const bool mine = players[position] == own;
    if (mine)
      Log::Info("Mine Player {}", position + 1);
    else
      Log::Info("Opponent Player {}", position + 1);
    Node& group = MakePinGroup(position);
    groupsMade[position] = true;
    if (mine) playerPinsObj = group.Self();
    // The board gets its pins now, before Frame hangs the group, because ReceiveMove drops a move
    // whose pin is not yet known.
    for (int pin = 0; pin < kPinsPerColour && pin < static_cast<int>(group.Children().size()); ++pin)
      board->p[position][pin] = group.Children()[pin]->Self();
  }
  board->HideAbsentColours();
  board->StartRoutine(board->SetPlayerPinsBtnReferences());
}

// The master device runs its own call to show the board at once, and may do so before it has heard of a
// player whose join the server took just before the start; the others hear of the join first. While no
// turn has been handed on, a player who turns up in the room after the board stood here is taken into the
// race: the roster, the colours, the pins and the names are set up again, as on the other devices.
void RaceClient::TakeLateJoiners(Game& board) {
  Manager* turns = board.manager.Get();
  if (!turns || turns->playsAlone || turns->TurnsHandedOn() > 0 || !InRoom()) return;
  const std::vector<std::string> room = RoomNicknames();
  const std::vector<std::string> racing = turns->RacerNicknames();
  bool someoneNew = false;
  // Only a nickname absent from the roster counts. With A and B racing, a room of A, B and C sets
  // the race up again, while a room of A alone does not.
  for (const std::string& nickname : room)
    someoneNew = someoneNew || std::find(racing.begin(), racing.end(), nickname) == racing.end();
  if (!someoneNew || room.size() > kColours) return;
  Log::Warning("{} joined as the race began here: it is set up again for {} players", room.back(), room.size());
  auto* relay = match::ClientManager::Instance.Get();
  if (!relay) return;
  // The list must be replaced before the set-up reads it. This also removes the gap of a pair: {A,
  // "", B} becomes {A, B, C}, which moves B from the third colour to the second.
  relay->InGamePlayersList = room;
  // Since a player's colour can change, every colour is cleared, not just the newcomer's. The
  // cleared flags let Frame hang the new groups.
  for (int colour = 0; colour < kColours; ++colour) {
    if (groupsMade[colour])
      if (Node* group = GetDevice().Find(playerPinsList[colour] + "(Clone)")) {
        group->name += " (replaced)";  // its new copy takes the name before this one is gone
        GetDevice().Destroy(group);
      }
    groupsMade[colour] = false;
    board.pinAddedUnderChild[colour] = false;
    board.p[colour] = {};
  }
  // Without this, InstantiatePins would return early and make no pins.
  playerPinsObj = {};
  SetupLudoGameData(RoomPlayerCount());
  // The new roster includes the newcomer, so the next frame finds nobody new and does not start
  // over. The local player's data is then read again, as its id may have changed with the list.
  turns->TakeRoster();
  turns->SetMinMaxGameTime();
  if (Player* local = turns->player.Get()) local->StartRoutine(local->SetPlayerData());
  board.automatiquescale(turns->playerTurnID);
}

// The pin groups go under the board, one colour a frame, each once.
void RaceClient::Frame() {
  Game* board = gameScriptRef.Get();
  if (!ludoGameCanvas || !board) return;
  TakeLateJoiners(*board);
  Node* holder = ludoGameCanvas->FindChild("Board_Holder");
  for (int colour = 0; colour < kColours; ++colour) {
    if (board->pinAddedUnderChild[colour] || !groupsMade[colour]) continue;
    Node* group = GetDevice().Find(playerPinsList[colour] + "(Clone)");
    // The flag stays unset, so this colour is tried again next frame, and the loop can still hang
    // another one now.
    if (!group || !holder) continue;
    group->SetParent(holder);
    group->SetBox(RectBox::Fill());
    group->localScale = {1, 1};
    for (int pin = 0; pin < kPinsPerColour && pin < static_cast<int>(group->Children().size()); ++pin) {
      board->p[colour][pin] = group->Children()[pin]->Self();
      // Pins are placed from the board's recorded positions once the group has its parent, box and
      // scale, so a move received before this is kept.
      board->PlacePin(*group->Children()[pin], colour, pin, board->pp[colour][pin]);
    }
    board->pinAddedUnderChild[colour] = true;
    break;
  }
}

void RaceServer::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void RaceServer::Begin() {
  // The race goes on after its first finisher: the master asks only the last one left to finish.
  if (auto* server = match::ServerManager::Instance.Get()) server->finishRequest = match::FinishRequest::LastOneLeft;
  MessageBus::Subscribe(*this, [](const RXMsg& message) {
    auto* server = match::ServerManager::Instance.Get();
    // The race publishes the same messages when it is played at one device; without a room they
    // stop here.
    if (!server || !InRoom()) return;
    switch (message.msgID) {
      case MSG_ID::CC_SEND_DICEFACE_NUMBER:
        Log::Info("Inside SendMyDiceFaceID()");
        // The face goes to the relay as a plain number, while the records below go as JSON text.
        if (const int* face = message.DataOf<MSG_ID::CC_SEND_DICEFACE_NUMBER>()) {
          Log::Info("Sending Message to all clients to update the dice face in their view");
          server->SendMyDiceFaceID(*face);
        }
        break;
      case MSG_ID::CC_SEND_MESSAGE_TO_MOVE_PIN_ONOTHERS_DEVICES:
        Log::Info("Inside SendIMove()");
        if (const auto* move = message.DataOf<MSG_ID::CC_SEND_MESSAGE_TO_MOVE_PIN_ONOTHERS_DEVICES>()) {
          Log::Info("Sending Message to all clients to update the position of a player in their view");
          server->SendIMoved(WriteJson(*move));
        }
        break;
      case MSG_ID::CC_SEND_MESSAGE_TO_KILL:
        Log::Info("Inside Server -> Sending message to other client to kill player");
        if (const auto* kill = message.DataOf<MSG_ID::CC_SEND_MESSAGE_TO_KILL>())
          server->KillOthersPlayerPin(WriteJson(*kill));
        break;
      case MSG_ID::CC_SEND_UPDATE_TURN_WAIT:
        Log::Info("Inside Turn Update Server");
        if (const auto* pins = message.DataOf<MSG_ID::CC_SEND_UPDATE_TURN_WAIT>()) {
          Log::Info("Sending Message to update the turn For all the Clients : PlayerPinsData");
          server->UpdateTurnForClients(WriteJson(*pins));
        }
        break;
      // The receive messages that RaceClient publishes have no case here, so a capture or
      // hand-over that came from the relay is not sent out again.
      default:
        break;
    }
  });
}

}  // namespace flickwell::legacy
