#include "scenes/match_room_wiring.h"
#include "match/match_messages.h"

#include "lobby/chat_manager.h"
#include "lobby/lobby_partners.h"
#include "lobby/multiplayer_settings.h"
#include "lobby/voice_chat_manager.h"
#include "match/client_manager.h"
#include "match/match_partners.h"
#include "match/server_manager.h"
#include "match/turn_manager.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "platform/ui/canvas.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::scenes {

using match::MatchPartners;
using match::MatchRoom;
using shell::MSG_ID;

namespace {
RoomClient* Room() {
  RoomLink* link = RoomLink::Of(Device::Current());
  return link ? &link->Client() : nullptr;
}

lobby::MultiplayerSettings* Settings() { return lobby::MultiplayerSettings::multiplayerSetting.Get(); }

// The match in a room: the match start's settings, the room service, the relay and the chats of this device.
class RoomOfTheMatch final : public MatchRoom {
 public:
  int PlayerID() const override { return Settings() ? Settings()->playerID : 0; }
  std::string PlayerName() const override { return Settings() ? Settings()->playerName : std::string(); }
  std::vector<std::string> PlayersList() const override {
    return Settings() ? Settings()->playersList : std::vector<std::string>();
  }
  bool IsMasterClient() const override { return Room() && Room()->IsMasterClient(); }
  bool InRoom() const override { return Room() && Room()->InRoom(); }
  bool InLobby() const override { return Room() && Room()->InLobby(); }
  void LeaveRoom() override {
    if (Room()) Room()->LeaveRoom();
  }
  void LeaveLobby() override {
    if (Room()) Room()->LeaveLobby();
  }

  void UpdateCarromTurnForAllClients() override {
    if (auto* server = match::ServerManager::Instance.Get())
      server->UpdateCarromTurnForAllClients(match::TurnManager::CurrentTurnID());
  }
  void SendRequestToMasterToSpawnCarromPiece(int colourId) override {
    if (auto* server = match::ServerManager::Instance.Get()) server->SendRequestToMasterToSpawnCarromPiece(colourId);
  }
  int FinishedPlayerCount() const override {
    auto* relay = match::ClientManager::Instance.Get();
    return relay ? static_cast<int>(relay->winPlayerFinishList.playerData.size()) : 0;
  }
  std::vector<match::FinishEntry> FinishList() const override {
    std::vector<match::FinishEntry> entries;
    if (auto* relay = match::ClientManager::Instance.Get())
      for (const auto& entry : relay->winPlayerFinishList.playerData)
        entries.push_back({entry.playerID, entry.playerPos, entry.playerName, entry.playerScores});
    return entries;
  }
  // The relay sends it to the master device.
  void SendGameOver(int id, const std::string& name, bool isGameLeft, float score) override {
    match::WinPlayerData finished;
    finished.winnnerID = id;
    finished.winnerName = name;
    finished.isGameLeft = isGameLeft;
    finished.scores = score;
    shell::MessageBus::Publish(shell::RXMsg::Create<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>(nullptr, finished));
  }
  void SendRecordOnLeaving(const std::string& playTime) override {
    auto* quiz = quiz::QuizMngr::Instance.Get();
    auto* relay = match::ClientManager::Instance.Get();
    if (!quiz || !relay) return;
    quiz->userInGameDetails.playTime = ToText(playTime);
    relay->SendFinalUserDataOnLeaving(quiz->userInGameDetails);
  }

  // The match screen's chat and voice buttons open the chats' own screens.
  void OpenChat() override {
    if (lobby::ChatManager::Instance) lobby::ChatManager::Instance->OpenChatMenu();
  }
  void OpenVoiceChat() override {
    if (lobby::VoiceChatManager::Instance) lobby::VoiceChatManager::Instance->AudioChatBtnClick();
  }
  void HideChat() override {
    if (lobby::ChatManager::Instance) lobby::ChatManager::Instance->HideChatCanvas();
  }
  void LeaveVoiceChat() override { lobby::LobbyPartners::Current().VoiceChat().Leave(); }
  void DisconnectChat() override { lobby::LobbyPartners::Current().RoomChat().Disconnect(); }
};
}  // namespace

void WireMatchToRoom(Device& device) {
  // Alone at the board until the device is found in a room.
  MatchPartners::Current().SetRoom(nullptr);
  // The match screen has chat and voice buttons of its own, where the chats' row would cover the board
  // and the answers.
  if (Node* row = device.Find("ChatCorner")) row->Hide();
  // The music's switch stays, in the free middle of the top row between the leave and rules pills, under the
  // match's own panels and the quiz.
  if (shell::SFXManager* sound = shell::SFXManager::Instance.Get(); sound && sound->bgMusicChangeBtn_Ingame)
    if (Node* music = sound->bgMusicChangeBtn_Ingame->GetNode().Parent()) {
      music->SetBox(RectBox::At(RectBox::kTop, {44, 44}, {0, 20}));
      if (auto* canvas = music->Parent() ? music->Parent()->Get<ui::Canvas>() : nullptr) canvas->sortOrder = -1;
    }
  RoomLink* link = RoomLink::Of(device);
  if (!link || !link->Client().InRoom()) return;
  MatchPartners::Current().SetRoom(std::make_unique<RoomOfTheMatch>());
}

}  // namespace flickwell::scenes
