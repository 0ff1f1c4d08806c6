/*
 * Joins the network calls of a room to the local game. Calls that arrive on the object's own view
 * are registered by name and mostly end as static events that the match subscribes to; a few drive
 * the countdown, the room chat or the message bus instead. Outgoing requests go the other way,
 * through serverNetView, mostly to the master device, and some are set off by messages from the
 * local bus. The countdown's end leads to the host's prompt, whose answer either restarts the
 * countdown on every device or starts the match.
 */
#include "match/client_manager.h"

#include "lobby/game_timer.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "match/match_messages.h"
#include "platform/log.h"
#include "platform/rooms.h"
#include "quiz/learning_records.h"
#include "quiz/quiz_messages.h"
#include "shell/rx_msg.h"

namespace flickwell::match {

using shell::MSG_ID;

void ClientManager::Wake() {
  // The first relay to wake stays the instance for the whole run, since its object survives scene
  // changes. One that wakes later, as when its scene loads again, destroys its own object and
  // returns before it can replace Instance.
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
  GetNode().KeepAcrossScenes();
}

void ClientManager::Shown() {
  // Subscribed only while shown: Hidden takes the same subscription back, so showing the object
  // again does not leave two handlers on this static event.
  lobby::GameTimer::timerFinished.Subscribe(*this, [this] { TimerFinish(); });
}

void ClientManager::Hidden() { lobby::GameTimer::timerFinished.Unsubscribe(*this); }

void ClientManager::Begin() {
  if (auto* own = GetNode().Get<NetworkView>()) {
    // Kept for WaitMoreOnContinue, which calls the other devices' relays through this same view.
    ownView = own->Self<NetworkView>();
    AnswerCalls(*own);
  } else {
    Log::Error("the client relay has no networked view of its own: nothing reaches it");
  }
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) {
    // A payload of another type than the message carries makes it go nowhere.
    if (message.msgID == MSG_ID::CC_SEND_GAMEOVER_MESSAGE) {
      if (const auto* finished = message.DataOf<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>()) SendIFinishedGame(*finished);
    } else if (message.msgID == MSG_ID::CC_ADD_NEW_USER) {
      if (const auto* player = message.DataOf<MSG_ID::CC_ADD_NEW_USER>()) m_Player = *player;
    } else if (message.msgID == MSG_ID::SEND_ADDED_USER_FINAL_DATA) {
      if (const auto* record = message.DataOf<MSG_ID::SEND_ADDED_USER_FINAL_DATA>()) SendFinalUserDataToServer(*record);
    }
  });
}

// The strings are the names that travel between devices, so each must match the one its sender
// uses, and the argument types must match too. WaitMoreOnContinue, for one, sends
// StartTimerAtNewJoinedUser with a single int.
void ClientManager::AnswerCalls(NetworkView& view) {
  view.AnswerWith<int>(
      "StartTimerAtNewJoinedUser", [this](int seconds) { StartTimerAtNewJoinedUser(seconds); },
      CallSenders::MasterOnly);
  view.AnswerWith<std::string, std::string>(
      "ReceiveRoomName", [this](std::string roomName, std::string nickname) { ReceiveRoomName(roomName, nickname); },
      CallSenders::MasterOnly);
  view.AnswerWith<>("ReceiveCarromTurnUpdate", [this] { ReceiveCarromTurnUpdate(); });
  view.AnswerWith<int>("ReceiveRequestToSpawnCarromPiece",
                       [this](int colorID) { ReceiveRequestToSpawnCarromPiece(colorID); });
  view.AnswerWith<>("ReceiveRestartTurnTimerRequest", [this] { ReceiveRestartTurnTimerRequest(); });
  view.AnswerWith<>("ReceiveOpponentAnsweringQuestionStatus", [this] { ReceiveOpponentAnsweringQuestionStatus(); });
  view.AnswerWith<std::string>(
      "ReceiveFinishPlayerPositionList", [this](std::string json) { ReceiveFinishPlayerPositionList(json); },
      CallSenders::MasterOnly);
  view.AnswerWith<>(
      "ReceiveLastPlayerFinishRequest", [this] { ReceiveLastPlayerFinishRequest(); }, CallSenders::MasterOnly);
  view.AnswerWith<std::string>("ReceivePiecesScoreData", [](std::string json) {
    CarromPieceScoreData scores;
    std::string error;
    // Throwing before the event is raised keeps half-read counts away from its listeners.
    if (!ReadJson(json, scores, &error)) throw std::invalid_argument("piece counts that do not read: " + error);
    onPiecesScoreData.Raise(scores);
  });
  view.AnswerWith<>("ReceiveRequestResetStrikerFoul", [] { onResetStrikerFoul.Raise(); });
  view.AnswerWith<std::string>("DestroyPottedPeice",
                               [](std::string pieceName) { onDestroyPottedPiece.Raise(pieceName); });
  view.AnswerWith<std::string>("ReceiveOpponentDiceFaceData",
                               [this](std::string json) { ReceiveOpponentDiceFaceData(json); });
  view.AnswerWith<std::string>("ReceivePlayerMovedRequest",
                               [this](std::string json) { ReceivePlayerMovedRequest(json); });
  view.AnswerWith<std::string>("ReceiveKillPlayerData", [this](std::string json) { ReceiveKillPlayerData(json); });
  view.AnswerWith<std::string>("ReceiveUpdateTurn", [this](std::string json) { ReceiveUpdateTurn(json); });
  view.AnswerWith<>(
      "LoadLudoGameData", [this] { LoadLudoGameData(); }, CallSenders::MasterOnly);
}

// With no serverNetView the request is dropped without a word, as in the other senders that use
// that view.
void ClientManager::SendServerToLoadLudoGame() {
  if (serverNetView) serverNetView->Call("ReceiveLudoLoadFromClient", CallTargets::MasterClient);
}

void ClientManager::StartTimerAtNewJoinedUser(int seconds) { StartTimerOnClient(seconds); }

void ClientManager::ReceiveRoomName(const std::string& roomName, const std::string& nickname) {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // The call carries the nickname of the device it is meant for, so all others ignore it. The chat
  // moves to the new room first, then the lobby shows the new channel name if a lobby exists.
  if (!client || client->Nickname() != nickname) return;
  lobby::LobbyPartners::Current().RoomChat().Switch(roomName);
  if (lobby::LobbyManager2::Instance) lobby::LobbyManager2::Instance->UpdateChannelName(roomName);
}

void ClientManager::ReceiveCarromTurnUpdate() { onCarromTurnUpdate.Raise(); }

void ClientManager::ReceiveRequestToSpawnCarromPiece(int colorID) {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // One call means different things by role. The master raises a spawn for colours 0 to 2; any
  // other device reacts to 0 alone, as the queen's cover being cleared. So 2 spawns a piece on the
  // master and does nothing elsewhere, and 3 or -1 does nothing anywhere. A device without a
  // client counts as not being the master.
  bool master = client && client->IsMasterClient();
  if (master && colorID >= 0 && colorID <= 2)
    onSpawnPieceOnMaster.Raise(colorID);
  else if (!master && colorID == 0)
    onQueenCoverCleared.Raise();
}

void ClientManager::ReceiveRestartTurnTimerRequest() { onRestartTurnTimer.Raise(); }

void ClientManager::ReceiveOpponentAnsweringQuestionStatus() {
  shell::MessageBus::Publish(shell::RXMsg::Create<MSG_ID::CC_RECEIVE_OPPONENT_ANSWERING_A_QUESTION_STATUS>(this));
}

void ClientManager::ReceiveFinishPlayerPositionList(const std::string& json) {
  // An empty string leaves the present list as it is and raises nothing.
  if (json.empty()) return;
  FinishPlayerData list;
  std::string error;
  if (!ReadJson(json, list, &error)) throw std::invalid_argument("a finish list that does not read: " + error);
  // The list must be in place before the event is raised, because the event carries no data and
  // its listeners read winPlayerFinishList from this relay.
  winPlayerFinishList = std::move(list);
  onFinishPlayerPositionList.Raise();
}

void ClientManager::ReceiveLastPlayerFinishRequest() { onLastPlayerFinishRequest.Raise(); }

void ClientManager::StartTimerOnClient(int time) {
  if (auto* timer = GetNode().Get<lobby::GameTimer>())
    timer->StartTimer(time);
  else
    Log::Error("the client relay carries no countdown");
}

void ClientManager::StopTimerOnClient() {
  if (auto* timer = GetNode().Get<lobby::GameTimer>()) timer->EndCountdown();
  if (askStartGameGO) askStartGameGO->Hide();
}

void ClientManager::TimerFinish() {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // The countdown runs on every device, but only the master, while still in the room, is asked
  // what to do next. Once m_IsGameStarted is set, a late finish no longer brings the prompt up.
  if (client && client->IsMasterClient() && client->InRoom() && !m_IsGameStarted && askStartGameGO)
    askStartGameGO->Show();
}

void ClientManager::WaitMoreOnContinue(int val) {
  // Any value but 0 means wait longer: the countdown restarts here with playersWaitTimeInRoom, 90
  // seconds unless it has been changed, and the same number is sent to the others, since
  // CallTargets::Others leaves this device out. 0 starts the match through the lobby, if there is
  // one.
  if (val != 0) {
    StartTimerOnClient(playersWaitTimeInRoom);
    // The others' countdowns live on their client relays, which answer on this object's view.
    if (ownView)
      ownView->Call("StartTimerAtNewJoinedUser", CallTargets::Others, {CallArgument::Of(playersWaitTimeInRoom)});
  } else if (lobby::LobbyManager2::Instance) {
    lobby::LobbyManager2::Instance->StartGamePlay();
  }
  // Either answer closes the prompt, even when no lobby was there to start the match.
  if (askStartGameGO) askStartGameGO->Hide();
}

void ClientManager::AskMasterClientTimerStatus() {
  if (serverNetView) serverNetView->Call("SendClientRemainingTime", CallTargets::MasterClient);
}

void ClientManager::AskMasterClientToGiveRoomName() {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // The nickname goes along because ReceiveRoomName acts only on the device whose nickname comes
  // back with the room name.
  if (serverNetView && client)
    serverNetView->Call("SendClientRoomName", CallTargets::MasterClient, {CallArgument::Of(client->Nickname())});
}

void ClientManager::SendIFinishedGame(const WinPlayerData& data) {
  if (serverNetView)
    serverNetView->Call("ReceivePlayerGameFinishData", CallTargets::MasterClient, {CallArgument::Of(WriteJson(data))});
}

void ClientManager::SendFinalUserDataOnLeaving(const quiz::User& user) {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (!serverNetView || !client) return;
  // A master sending to MasterClient would only reach itself, and it is about to go, so its record
  // goes to the others instead.
  const CallTargets to = client->IsMasterClient() ? CallTargets::Others : CallTargets::MasterClient;
  serverNetView->Call("ReceiveFinalScoreFromClient", to, {CallArgument::Of(WriteJson(user, JsonStyle::Indented))});
}

void ClientManager::SendFinalUserDataToServer(const quiz::User& user) {
  if (serverNetView)
    serverNetView->Call("ReceiveFinalScoreFromClient", CallTargets::MasterClient,
                        {CallArgument::Of(WriteJson(user, JsonStyle::Indented))});
}

}  // namespace flickwell::match
