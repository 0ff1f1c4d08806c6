#include "lobby/chat_manager.h"

#include "content/content_paths.h"
#include "lobby/chat_pulse.h"
#include "lobby/lobby_partners.h"
#include "lobby/service_sockets.h"
#include "platform/endpoints.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/ui/scroll_view.h"
#include "shell/text_helpers.h"

namespace flickwell::lobby {
namespace {

constexpr float kReconnectSeconds = 2;
constexpr float kPulseScale = 1.1f;

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

RoomClient* Rooms(Device& device) {
  RoomLink* link = RoomLink::Of(device);
  return link ? &link->Client() : nullptr;
}

// What the lobby and the relays ask of the room's text chat, answered by whichever chat manager is live.
class ChatManagerRoomChat final : public RoomChatPartner {
 public:
  bool Present() const override { return static_cast<bool>(ChatManager::Instance); }
  void Connect() override {
    if (!ChatManager::Instance) return;
    ChatManager::Instance->GetConnected();
    ChatManager::Instance->CanChatWithPlayers();
  }
  void Disconnect() override {
    if (ChatManager::Instance) ChatManager::Instance->DisconnectChat();
  }
  void Switch(const std::string& channel) override {
    if (ChatManager::Instance) ChatManager::Instance->UpdateChannelName(channel);
  }
};

}  // namespace

Routine ChatManager::SetGameName() { co_await Seconds{1}; }

void ChatManager::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
  // A partner that a test put in place first stays; the calls reach whichever instance is live.
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.WithoutRoomChat()) partners.SetRoomChat(std::make_unique<ChatManagerRoomChat>());
}

void ChatManager::Begin() {
  channelName = gameNameForRoom + "_" + Prefs::GetString(content::kSelectedCampaignPref);
  channelIsRoom = false;
  if (chatAppId.empty()) {
    Log::Info("No chatapp id provided ");
    return;
  }
  if (!audioSource)
    if (auto* own = GetNode().Get<SoundSource>()) audioSource = own->Self<SoundSource>();
}

void ChatManager::Frame() {
  retired.reset();
  if (chatClient) chatClient->Service(GetDevice().RealTime());
}

void ChatManager::Destroyed() {
  wantConnected = false;
  if (chatClient) chatClient->Disconnect();
}

void ChatManager::GetConnected() {
  Log::Info("trying to connect");
  RoomClient* rooms = Rooms(GetDevice());
  const CurrentRoom* room = rooms ? rooms->Room() : nullptr;
  const std::string url = ServiceSocketUrl(Endpoints::Current().server, "/ws/chat");
  // A second connect closes the earlier client without a reconnect of its own.
  wantConnected = false;
  if (chatClient) {
    chatClient->Disconnect();
    retired = std::move(chatClient);
  }
  if (!rooms || url.empty()) return;
  // Each room starts with an empty log and writes into the campaign's channel until its own name comes; a
  // reconnect inside the same room keeps both.
  if (room && room->pass != logRoom) {
    logRoom = room->pass;
    if (allMsgTxtArea) allMsgTxtArea->SetText(Text());
    channelName = gameNameForRoom + "_" + Prefs::GetString(content::kSelectedCampaignPref);
    channelIsRoom = false;
  }
  wantConnected = true;
  chatClient = std::make_unique<ChatClient>(RoomLink::Of(GetDevice())->GetNetwork(), *this);
  chatClient->Connect(ChatClientSettings{.serverUrl = url, .appId = chatAppId, .appVersion = "1"}, rooms->Nickname(),
                      room ? room->pass : std::string());
  chatClient->SetOnlineStatus(ChatStatus::Online, "Connected");
}

void ChatManager::CanChatWithPlayers() { SetShown(openChatBtn, true); }

void ChatManager::UpdateChannelName(const std::string& cName) {
  channelName = cName;
  channelIsRoom = true;
  if (chatClient) {
    chatClient->Subscribe({channelName, true});
    chatClient->SetOnlineStatus(ChatStatus::Online, "Connected");
  }
  Log::Info("Updated Channel name: {}", cName);
}

void ChatManager::DisconnectChat() {
  wantConnected = false;
  if (!isConnectd || !chatClient) {
    Log::Info("the room chat is not connected");
    return;
  }
  Log::Info("leaving the room chat");
  chatClient->Unsubscribe({channelName, channelIsRoom});
  chatClient->Disconnect();
}

void ChatManager::HideChatCanvas() { SetShown(chatCanvas, false); }

void ChatManager::SendMessage() {
  if (!msgInput) return;
  if (chatClient) chatClient->PublishMessage({channelName, channelIsRoom}, ToUtf8(msgInput->GetText()));
  msgInput->SetText(Text());
}

void ChatManager::OpenChatMenu() {
  SetShown(closeBtn, true);
  SetShown(msgPanel, true);
  // Lines that came while the panel was shut are laid out now: it opens on the newest.
  StartRoutine(FollowNewestLine());
}

void ChatManager::closeChatBtn() {
  SetShown(closeBtn, false);
  SetShown(msgPanel, false);
  if (msgPanel && !msgPanel->Children().empty()) msgPanel->Children()[0]->localScale = {0, 0};
  SetShown(openChatBtn, true);
}

void ChatManager::ShowHideChatBtn(bool activeStatus) { SetShown(openChatBtn, activeStatus); }

std::string ChatManager::Truncate(const std::string& value, int maxChars) {
  const Text text = ToText(value);
  if (static_cast<int>(text.size()) <= maxChars) return value;
  return ToUtf8(text.substr(0, static_cast<size_t>(maxChars))) + "...";
}

void ChatManager::ShowNewChatPopup(const std::string& textToShow) {
  if (!openChatBtn || miniChatPopupTemplate.empty()) return;
  Node* popup = GetDevice().Instantiate(miniChatPopupTemplate, openChatBtn.Get());
  if (!popup) return;
  for (Node* child : popup->Children())
    if (child->name == "miniChatPopupTxt")
      if (auto* label = child->Get<ui::Label>()) label->SetText(Truncate(textToShow, textTruncateLimit));
}

void ChatManager::TestShowMiniPopup() { ShowNewChatPopup("Hello! im here to show the mini chat popup for testing."); }

Text ChatManager::BatchLine(const std::vector<std::string>& senders, const std::vector<std::string>& messages) {
  // The line so far, the sender and the message.
  constexpr const char* kEntry = "{0}{1}: {2}, ";
  std::string line;
  for (size_t i = 0; i < senders.size() && i < messages.size(); ++i) {
    const std::string& sender = senders[i];
    line = fmt::format(fmt::runtime(kEntry), line, sender.substr(0, sender.find('_')), messages[i]);
  }
  return ToText(line) + u"\n";
}

void ChatManager::Append(const Text& text) {
  if (!allMsgTxtArea) return;
  // The log follows its newest line, unless the player has scrolled up to read.
  auto* scroll = allMsgTxtArea->GetNode().GetInParent<ui::ScrollView>();
  const bool follow = !scroll || scroll->AtBottom();
  allMsgTxtArea->SetText(allMsgTxtArea->GetText() + text);
  if (scroll && follow) StartRoutine(FollowNewestLine());
}

Routine ChatManager::FollowNewestLine() {
  co_await EndOfFrame{};  // once the longer log has been laid out
  if (!allMsgTxtArea) co_return;
  if (auto* scroll = allMsgTxtArea->GetNode().GetInParent<ui::ScrollView>()) scroll->SetVerticalPosition(0);
}

void ChatManager::OnDisconnected(const std::string& cause) {
  Log::Info("!@!! Chat Disconnected !@!! {}", cause);
  isConnectd = false;
  SetShown(openChatBtn, false);
  RoomClient* rooms = Rooms(GetDevice());
  if (!wantConnected || !rooms || !rooms->InRoom()) {
    Log::Info("!@!! Not in Room -> So dont reconnect chat !@!!");
    return;
  }
  Log::Info("!@!! In Room -> So reconnect chat !@!!");
  StartRoutine(Reconnect());
}

Routine ChatManager::Reconnect() {
  co_await Seconds{kReconnectSeconds};
  RoomClient* rooms = Rooms(GetDevice());
  if (wantConnected && rooms && rooms->InRoom() && !isConnectd) GetConnected();
}

void ChatManager::OnConnected() {
  isConnectd = true;
  Log::Info("connected to chat successfully {}", channelName);
  // The campaign channel stays on after the room's name came, so lines written there still show.
  const std::string campaign = gameNameForRoom + "_" + Prefs::GetString(content::kSelectedCampaignPref);
  chatClient->Subscribe({campaign, false});
  if (channelIsRoom) chatClient->Subscribe({channelName, true});
  chatClient->SetOnlineStatus(ChatStatus::Online, "Connected");
  SetShown(openChatBtn, true);
}

void ChatManager::OnChatStateChange(ChatState state) { Log::Info("chat state {}", static_cast<int>(state)); }

void ChatManager::OnGetMessages(const ChatChannel& channel, const std::vector<std::string>& senders,
                                const std::vector<std::string>& messages) {
  const Text line = BatchLine(senders, messages);
  Append(line);
  Log::Info("{}: {} lines: {}", channel.name, messages.size(), ToUtf8(line));
  Pulse();
}

void ChatManager::OnUserSubscribed(const ChatChannel& channel, const std::string& user) {
  Log::Info("{} joined the chat", user);
  // A player enters the campaign's channel and then the room's, and so is heard twice: the log tells of
  // the channel that this device writes to.
  if (channel != ChatChannel{channelName, channelIsRoom}) return;
  Append(ToText(user) + u" Joined\n");
}

void ChatManager::Pulse() {
  if (audioSource && notifySound) audioSource->PlayOneShot(notifySound);
  if (openChatBtn) PulseChatButton(*openChatBtn, kPulseScale, chatBtnMinimizedScaled, pulseRestColour);
}

}  // namespace flickwell::lobby
