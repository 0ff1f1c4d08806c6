/*
 * Carries the end of a match on the master device: finish records build the finish list, the list
 * decides when the remaining players are asked to finish, and final records lead to the posting of
 * the report. The answers registered at the start bring this data in, and one shared send method
 * takes the relay's calls out. A new record and a player's departure lead into the same checks,
 * which compare the names collected so far with the names in the room at that moment.
 */
#include "match/server_manager.h"

#include <cmath>

#include "lobby/game_timer.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/multiplayer_settings.h"
#include "lobby/room_names.h"
#include "match/client_manager.h"
#include "platform/endpoints.h"
#include "platform/log.h"
#include "platform/rooms.h"
#include "quiz/post_data_ctrl.h"
#include "shell/rx_msg.h"

namespace flickwell::match {

using shell::MSG_ID;

using lobby::ShownPlayerName;

std::string ServerManager::sendLinkReport() { return Endpoints::Current().api + "/api/v1/session_result"; }

// The first instance keeps its place across scenes. A second copy finds Instance taken and
// destroys itself, so the records already collected stay with the first.
void ServerManager::Wake() {
  GetNode().KeepAcrossScenes();
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
}

void ServerManager::Begin() {
  if (auto* own = GetNode().Get<NetworkView>())
    AnswerCalls(*own);
  else
    Log::Error("the server relay has no networked view of its own: nothing reaches it");
  // Turns two local messages into calls to the room, so the code that publishes them needs no
  // reference to the relay. Other message ids are ignored.
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) {
    if (message.msgID == MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS)
      SendQuestionAskedStatus();
    else if (message.msgID == MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER)
      SendRestartTurnTimer();
  });
}

// Calls are matched by these names, so a name changed here must change at its senders too. The two
// record handlers ignore an empty string and throw on JSON that does not read, before anything is
// added to the lists.
void ServerManager::AnswerCalls(NetworkView& view) {
  view.AnswerWith<>("SendClientRemainingTime", [this] { SendClientRemainingTime(); });
  view.AnswerWith<std::string>("SendClientRoomName", [this](std::string nickname) { SendClientRoomName(nickname); });
  view.AnswerWith<std::string>("ReceivePlayerGameFinishData", [this](std::string json) {
    if (json.empty()) return;
    WinPlayerData finished;
    std::string error;
    if (!ReadJson(json, finished, &error)) throw std::invalid_argument("a finish record that does not read: " + error);
    ReceivePlayerGameFinishData(finished);
  });
  view.AnswerWith<std::string>("ReceiveFinalScoreFromClient", [this](std::string json) {
    if (json.empty()) return;
    quiz::User user;
    std::string error;
    if (!ReadJson(json, user, &error)) throw std::invalid_argument("a learning record that does not read: " + error);
    ReceiveFinalScoreFromClient(std::move(user));
  });
  view.AnswerWith<>("ReceiveLudoLoadFromClient", [this] { ReceiveLudoLoadFromClient(); });
}

void ServerManager::SendMyDiceFaceID(int face) {
  Send("ReceiveOpponentDiceFaceData", CallTargets::Others, {CallArgument::Of(WriteJson(face))});
}

void ServerManager::SendIMoved(const std::string& moveJson) {
  Send("ReceivePlayerMovedRequest", CallTargets::Others, {CallArgument::Of(moveJson)});
}

// Goes to All, not Others, so the sending device handles the kill through the same call as the
// rest.
void ServerManager::KillOthersPlayerPin(const std::string& killJson) {
  Send("ReceiveKillPlayerData", CallTargets::All, {CallArgument::Of(killJson)});
}

void ServerManager::UpdateTurnForClients(const std::string& pinsJson) {
  Send("ReceiveUpdateTurn", CallTargets::Others, {CallArgument::Of(pinsJson)});
}

// The receiver checks that it is the master, so a request that reaches another device is dropped
// and the load is not broadcast twice.
void ServerManager::ReceiveLudoLoadFromClient() {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (!client || !client->IsMasterClient()) return;
  Log::Info("Starting Ludo game for all clients");
  LoadLudoGameForClients();
}

void ServerManager::LoadLudoGameForClients() { Send("LoadLudoGameData", CallTargets::All); }

// Reads the timer on the client relay's object. Without a relay or a timer the answer is still
// sent, as 0 seconds.
void ServerManager::SendClientRemainingTime() {
  auto* relay = ClientManager::Instance.Get();
  auto* timer = relay ? relay->GetNode().Get<lobby::GameTimer>() : nullptr;
  ForwardClientRemainingTime(timer ? timer->remaingTime : 0);
}

// The answer goes to all the other devices, so it carries the asker's nickname for them to
// compare. This device then switches its own chat to the same room name.
void ServerManager::SendClientRoomName(const std::string& nickname) {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (!client || !client->IsMasterClient() || !lobby::LobbyManager2::Instance) return;
  std::string roomName = lobby::LobbyManager2::Instance->CreatedRoomName();
  Send("ReceiveRoomName", CallTargets::Others, {CallArgument::Of(roomName), CallArgument::Of(nickname)});
  lobby::LobbyPartners::Current().RoomChat().Switch(roomName);
}

int ServerManager::RoomPlayerCount() const {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  return client && client->Room() ? static_cast<int>(client->Room()->players.size()) : 0;
}

// Empty outside a room. Finishers and final records are compared with the room by these nicknames,
// not by player ids.
std::vector<std::string> ServerManager::RoomNicknames() const {
  std::vector<std::string> names;
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  if (client && client->Room())
    for (const RoomPlayer& player : client->Room()->players) names.push_back(player.nickname);
  return names;
}

// A repeated name returns before the list is sent or the event raised. With two finishers already
// listed, a new one gets place 3.
void ServerManager::ReceivePlayerGameFinishData(const WinPlayerData& finished) {
  auto* relay = ClientManager::Instance.Get();
  if (!relay) return;
  FinishPlayerData& list = relay->winPlayerFinishList;
  // A new master hears again from those who had told the old one: a finisher keeps its one place.
  for (const PlayerPosData& entry : list.playerData)
    if (entry.playerName == finished.winnerName) return;
  // Numbered in the order the finishers reach the master device.
  list.playerData.push_back(PlayerPosData{finished.winnnerID, static_cast<int>(list.playerData.size()) + 1,
                                          finished.winnerName, finished.scores});
  SpreadFinishList();
  // Raised after the list has been extended and sent, so a subscriber that reads the list finds
  // this finisher in it.
  onPlayerGameFinishData.Raise(finished);
}

// The room as it is now decides: a player who finished and left counts for nothing, one still there and
// not finished keeps the match open.
void ServerManager::SpreadFinishList() {
  auto* relay = ClientManager::Instance.Get();
  if (!relay) return;
  FinishPlayerData& list = relay->winPlayerFinishList;
  std::vector<std::string> finishedNames;
  for (const PlayerPosData& entry : list.playerData) finishedNames.push_back(entry.playerName);
  const std::vector<std::string> room = RoomNicknames();
  // Settled before the send, because the flag is a field of the list that goes out next.
  list.IsGameSessionEnded = IsSessionEnded(finishedNames, room);
  SendPlayerFinishListToAllClients(list);
  AskTheRestWhenDue(finishedNames, room);
}

// Further finishers and departures may bring control here again; askedTheRest lets the request out
// once.
void ServerManager::AskTheRestWhenDue(const std::vector<std::string>& finishedNames,
                                      const std::vector<std::string>& room) {
  if (askedTheRest || !ShouldAskToFinish(finishRequest, finishedNames, room)) return;
  askedTheRest = true;
  SendLastPlayerToSendFinishData();
}

void ServerManager::ReceiveFinalScoreFromClient(quiz::User user) {
  // The tally gets the nickname as received, since it is later compared with the room's nicknames.
  // The shown name replaces it only afterwards; swapping these steps could keep a record from
  // matching its player.
  if (!finalRecords.Accept(user.username ? ToUtf8(*user.username) : std::string())) {
    Log::Info("a second final record from {} does not count", user.username ? ToUtf8(*user.username) : "");
    return;
  }
  m_TotalFinalPlayersScoreSubmitted += 1;
  // The report shows the typed names and no score below nothing.
  if (user.username) user.username = ShownPlayerName(*user.username);
  // A score of -3, for example, is reported as 0.
  if (user.scores < 0) user.scores = 0;
  AllUsersDataList.push_back(user);
  onFinalScoreFromClient.Raise(user);
  // Comes after the record is stored, because the post sends AllUsersDataList as it stands at that
  // moment.
  PostReportWhenAllAreIn();
}

void ServerManager::PostReportWhenAllAreIn() {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  // The master check stands before the tally's, so a device that is not the master never asks for
  // the report's turn.
  if (!client || !client->IsMasterClient() || !finalRecords.TakeReportTurn(RoomNicknames())) return;
  // Told to the room first: a master that leaves now leaves no report for the next one to post again.
  RoomProperties mark;
  protocol::SetProperty(mark, kReportedKey, true);
  client->SetRoomProperties(mark);
  PostReportData();
}

// A departure can complete the match without a new record: if A and B have finished and C is still
// playing, C's leaving means the finished names cover the room. The same holds for the final
// records, so both are checked again here.
void ServerManager::ReviewTheEnd() {
  RoomClient* client = RoomLink::ClientOf(GetDevice());
  auto* relay = ClientManager::Instance.Get();
  if (!client || !client->IsMasterClient() || !relay) return;
  const FinishPlayerData& list = relay->winPlayerFinishList;
  std::vector<std::string> finishedNames;
  for (const PlayerPosData& entry : list.playerData) finishedNames.push_back(entry.playerName);
  // SpreadFinishList changes the very list that this reference names, so the race test below sees
  // the new flag and does not ask anyone once the session has ended.
  if (!list.IsGameSessionEnded && IsSessionEnded(finishedNames, RoomNicknames())) SpreadFinishList();
  // In a race a leave may leave one player of the room unfinished: that one is asked now.
  if (finishRequest == FinishRequest::LastOneLeft && !list.IsGameSessionEnded)
    AskTheRestWhenDue(finishedNames, RoomNicknames());
  PostReportWhenAllAreIn();
}

// The sender outlives the match scene: a post still under way, or a report that could be neither sent nor
// stored, goes on from the lobby.
void ServerManager::PostReportData() {
  quiz::PostDataCtrl::PostReportData(GetDevice(), AllUsersDataList, sendLinkReport());
}

void ServerManager::PostReportDataTest() { quiz::PostDataCtrl::PostTestReport(GetDevice(), sendLinkReport()); }

// Every call out of the relay passes through here. Without a view the call is logged and dropped,
// not queued for later.
void ServerManager::Send(const std::string& method, CallTargets targets, CallArguments arguments) {
  if (!clientNetView) {
    Log::Error("the server relay has no view to send {} through", method);
    return;
  }
  clientNetView->Call(method, targets, std::move(arguments));
}

void ServerManager::ForwardClientRemainingTime(float remainingSeconds) {
  // Cuts off the fraction rather than rounding: 12.9 seconds left is sent as 12.
  int seconds = static_cast<int>(std::trunc(remainingSeconds));
  Send("StartTimerAtNewJoinedUser", CallTargets::Others, {CallArgument::Of(seconds)});
}

void ServerManager::UpdateCarromTurnForAllClients(int currentTurnID) {
  auto* settings = lobby::MultiplayerSettings::multiplayerSetting.Get();
  // Without settings the own id is 0, so a request is sent only while the current turn id is 0 as
  // well. With own id 1, turn ids 0 and 1 pass, and turn id 2 is refused with a warning.
  int own = settings ? settings->playerID : 0;
  if (currentTurnID != 0 && currentTurnID != own) {
    Log::Warning("player {} asked for the turn change during player {}'s turn: not sent", own, currentTurnID);
    return;
  }
  Send("ReceiveCarromTurnUpdate", CallTargets::All);
}

void ServerManager::SendRequestToMasterToSpawnCarromPiece(int colorID) {
  Send("ReceiveRequestToSpawnCarromPiece", CallTargets::MasterClient, {CallArgument::Of(colorID)});
}

void ServerManager::SendRestartTurnTimer() { Send("ReceiveRestartTurnTimerRequest", CallTargets::All); }

void ServerManager::SendQuestionAskedStatus() { Send("ReceiveOpponentAnsweringQuestionStatus", CallTargets::Others); }

// Sends the whole list each time rather than the newest entry, so a device that missed an earlier
// one still gets every place.
void ServerManager::SendPlayerFinishListToAllClients(const FinishPlayerData& list) {
  Send("ReceiveFinishPlayerPositionList", CallTargets::All, {CallArgument::Of(WriteJson(list))});
}

void ServerManager::SendLastPlayerToSendFinishData() { Send("ReceiveLastPlayerFinishRequest", CallTargets::All); }

void ServerManager::SendPiecesPotScoresToAllClients(const CarromPieceScoreData& scores) {
  Send("ReceivePiecesScoreData", CallTargets::All, {CallArgument::Of(WriteJson(scores, JsonStyle::Indented))});
}

void ServerManager::RequestResetStrikerFoul() { Send("ReceiveRequestResetStrikerFoul", CallTargets::All); }

}  // namespace flickwell::match
