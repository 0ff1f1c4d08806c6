#include "match/server_manager.h"

#include <cmath>

#include "lobby/game_timer.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/multiplayer_settings.h"
#include "match/client_manager.h"
#include "platform/endpoints.h"
#include "platform/log.h"
#include "platform/rooms.h"
#include "shell/rx_msg.h"

namespace flickwell::match {

using shell::MSG_ID;

namespace {
RoomClient* ClientOf(Device& device) {
  RoomLink* link = RoomLink::Of(device);
  return link ? &link->Client() : nullptr;
}
}  // namespace

std::string ServerManager::SendLinkReport() { return Endpoints::Current().api + "/api/v1/session_result"; }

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
  shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) {
    if (message.msgID == MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS)
      SendQuestionAskedStatus();
    else if (message.msgID == MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER)
      SendRestartTurnTimer();
  });
}

void ServerManager::AnswerCalls(NetworkView& view) {
  view.AnswerWith<>("SendClientRemainingTime", [this] {
    auto* relay = ClientManager::Instance.Get();
    auto* timer = relay ? relay->GetNode().Get<lobby::GameTimer>() : nullptr;
    ForwardClientRemainingTime(timer ? timer->remaingTime : 0);
  });
  view.AnswerWith<std::string>("SendClientRoomName", [this](std::string nickname) {
    RoomClient* client = ClientOf(GetDevice());
    if (!client || !client->IsMasterClient() || !lobby::LobbyManager2::Instance) return;
    std::string roomName = lobby::LobbyManager2::Instance->CreatedRoomName();
    Send("ReceiveRoomName", CallTargets::Others, {CallArgument::Of(roomName), CallArgument::Of(nickname)});
    lobby::LobbyPartners& partners = lobby::LobbyPartners::Current();
    if (partners.switchRoomChat) partners.switchRoomChat(roomName);
  });
  view.AnswerWith<std::string>("ReceivePlayerGameFinishData", [](std::string json) {
    if (json.empty()) return;
    WinPlayerData finished;
    std::string error;
    if (!ReadJson(json, finished, &error)) throw std::invalid_argument("a finish record that does not read: " + error);
    onPlayerGameFinishData.Raise(finished);
  });
  view.AnswerWith<std::string>("ReceiveFinalScoreFromClient", [this](std::string json) {
    if (json.empty()) return;
    m_TotalFinalPlayersScoreSubmitted += 1;
    finalScoreRecords.push_back(json);
    onFinalScoreFromClient.Raise(json);
  });
}

void ServerManager::Send(const std::string& method, CallTargets targets, CallArguments arguments) {
  if (!clientNetView) {
    Log::Error("the server relay has no view to send {} through", method);
    return;
  }
  clientNetView->Call(method, targets, std::move(arguments));
}

void ServerManager::ForwardClientRemainingTime(float remainingSeconds) {
  int seconds = static_cast<int>(std::trunc(remainingSeconds));
  Send("StartTimerAtNewJoinedUser", CallTargets::Others, {CallArgument::Of(seconds)});
}

void ServerManager::UpdateCarromTurnForAllClients(int currentTurnID) {
  auto* settings = lobby::MultiplayerSettings::multiplayerSetting.Get();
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

void ServerManager::SendPlayerFinishListToAllClients(const FinishPlayerData& list) {
  Send("ReceiveFinishPlayerPositionList", CallTargets::All, {CallArgument::Of(WriteJson(list))});
}

void ServerManager::SendLastPlayerToSendFinishData() { Send("ReceiveLastPlayerFinishRequest", CallTargets::All); }

void ServerManager::SendPiecesPotScoresToAllClients(const CarromPieceScoreData& scores) {
  Send("ReceivePiecesScoreData", CallTargets::All, {CallArgument::Of(WriteJson(scores, JsonStyle::Indented))});
}

void ServerManager::RequestResetStrikerFoul() { Send("ReceiveRequestResetStrikerFoul", CallTargets::All); }

}  // namespace flickwell::match
