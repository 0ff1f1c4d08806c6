#include "scenes/match_room_wiring.h"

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
using shell::MSG_ID;

namespace {
RoomClient* Room() {
  RoomLink* link = RoomLink::Of(Device::Current());
  return link ? &link->Client() : nullptr;
}

lobby::MultiplayerSettings* Settings() { return lobby::MultiplayerSettings::multiplayerSetting.Get(); }

void Call(const std::function<void()>& call) {
  if (call) call();
}

// The partners that only a room gives; without them the match plays alone. The quiz and the adverts hand
// over their own parts when they wake, and the scene its texts.
void Unwire(MatchPartners& partners) {
  MatchPartners alone;
  alone.askQuestion = partners.askQuestion;
  alone.quizTally = partners.quizTally;
  alone.setLocalScore = partners.setLocalScore;
  alone.sendFinalRecord = partners.sendFinalRecord;
  alone.markGameStart = partners.markGameStart;
  alone.closeQuestion = partners.closeQuestion;
  alone.uiText = partners.uiText;
  alone.showAdvert = partners.showAdvert;
  alone.closePanels = partners.closePanels;
  partners = alone;
}

void WireRoom(MatchPartners& partners) {
  partners.playerID = [] { return Settings() ? Settings()->playerID : 0; };
  partners.playerName = [] { return Settings() ? Settings()->playerName : std::string(); };
  partners.playersList = [] { return Settings() ? Settings()->playersList : std::vector<std::string>(); };
  partners.isMasterClient = [] { return Room() && Room()->IsMasterClient(); };
  partners.inRoom = [] { return Room() && Room()->InRoom(); };
  partners.inLobby = [] { return Room() && Room()->InLobby(); };
  partners.leaveRoom = [] {
    if (Room()) Room()->LeaveRoom();
  };
  partners.leaveLobby = [] {
    if (Room()) Room()->LeaveLobby();
  };
  partners.roomNicknames = [] {
    std::vector<std::string> names;
    if (RoomClient* room = Room(); room && room->Room())
      for (const RoomPlayer& player : room->Room()->players) names.push_back(player.nickname);
    return names;
  };
  partners.roomPlayerCount = [] {
    RoomClient* room = Room();
    return room && room->Room() ? static_cast<int>(room->Room()->players.size()) : 0;
  };
}

void WireRelay(MatchPartners& partners) {
  partners.updateCarromTurnForAllClients = [] {
    if (auto* server = match::ServerManager::Instance.Get())
      server->UpdateCarromTurnForAllClients(match::TurnManager::CurrentTurnID());
  };
  partners.sendRequestToMasterToSpawnCarromPiece = [](int colourId) {
    if (auto* server = match::ServerManager::Instance.Get()) server->SendRequestToMasterToSpawnCarromPiece(colourId);
  };
  partners.finishedPlayerCount = [] {
    auto* relay = match::ClientManager::Instance.Get();
    return relay ? static_cast<int>(relay->winPlayerFinishList.playerData.size()) : 0;
  };
  partners.finishList = [] {
    std::vector<match::FinishEntry> entries;
    if (auto* relay = match::ClientManager::Instance.Get())
      for (const auto& entry : relay->winPlayerFinishList.playerData)
        entries.push_back({entry.playerID, entry.playerPos, entry.playerName, entry.playerScores});
    return entries;
  };
  partners.sendRecordOnLeaving = [](const std::string& playTime) {
    auto* quiz = quiz::QuizMngr::Instance.Get();
    auto* relay = match::ClientManager::Instance.Get();
    if (!quiz || !relay) return;
    quiz->userInGameDetails.playTime = ToText(playTime);
    relay->SendFinalUserDataOnLeaving(quiz->userInGameDetails);
  };
  // The relay sends it to the master device.
  partners.sendGameOver = [](int id, const std::string& name, bool isGameLeft, float score) {
    match::WinPlayerData finished;
    finished.winnnerID = id;
    finished.winnerName = name;
    finished.isGameLeft = isGameLeft;
    finished.scores = score;
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::CC_SEND_GAMEOVER_MESSAGE, finished));
  };
}

void WireChats(MatchPartners& partners) {
  partners.leaveVoiceChat = [] { Call(lobby::LobbyPartners::Current().leaveVoiceChat); };
  partners.disconnectChat = [] { Call(lobby::LobbyPartners::Current().disconnectRoomChat); };
  // The match screen's chat and voice buttons open the chats' own screens.
  partners.openChat = [] {
    if (lobby::ChatManager::Instance) lobby::ChatManager::Instance->OpenChatMenu();
  };
  partners.openVoiceChat = [] {
    if (lobby::VoiceChatManager::Instance) lobby::VoiceChatManager::Instance->AudioChatBtnClick();
  };
  partners.hideChat = [] {
    if (lobby::ChatManager::Instance) lobby::ChatManager::Instance->HideChatCanvas();
  };
}
}  // namespace

void WireMatchToRoom(Device& device) {
  MatchPartners& partners = MatchPartners::Current();
  Unwire(partners);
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
  WireRoom(partners);
  WireRelay(partners);
  WireChats(partners);
}

}  // namespace flickwell::scenes
