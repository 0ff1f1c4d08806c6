/*
 * Shows the voice channel's text lines as rows in a scroll view and sends what the player types.
 * Wake subscribes to the voice service's static events; each text message then passes through
 * KeepToRoom and FormatChannelRow into a new row node. The stored messages and the row nodes are
 * emptied together, on a change of room or when Wake finds old rows. Sending adds no row itself:
 * rows come from received messages alone.
 */
#include "lobby/text_chat_ui.h"

#include <ctime>

#include "lobby/lobby_manager2.h"
#include "lobby/voice_chat_manager.h"
#include "lobby/voice_service_manager.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "platform/ui/label.h"

namespace flickwell::lobby {
namespace {

constexpr int kTimeSize = 15;

VoiceClient* Voice() { return VoiceServiceManager::CurrentClient(); }

// The device's general date and time format, in its own time zone.
std::string ReceivedTime(double secondsSince1970) {
  const std::time_t when = static_cast<std::time_t>(secondsSince1970);
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%x %X", &parts);
  return text;
}

}  // namespace

// The notices are tested before own, so the sender sees the same notice as everyone else, on the
// left and without a time. With sender Ann and text hi, an own line reads "hi :Ann " and another
// player's reads "Ann : hi".
ChannelRow FormatChannelRow(const VoiceChatMessage& message, bool own) {
  const std::string& text = message.MessageText;
  if (text.find("<Open>") != std::string::npos)
    return {ChannelRow::Kind::Opened, fmt::format("{0} has begun hosting a match.", message.SenderId), false, false};
  if (text.find("<Closed>") != std::string::npos)
    return {ChannelRow::Kind::Closed, fmt::format("{0}'s match has ended.", message.SenderId), false, false};
  if (own) return {ChannelRow::Kind::Own, text + " :" + message.SenderId + " ", true, true};
  return {ChannelRow::Kind::Others, message.SenderId + " : " + text, false, true};
}

void TextChatUI::Wake() {
  _textChatScrollRect = scrollView;
  if (!_messageObjPool.empty()) {
    _lobbyMessages.clear();
    ClearMessageObjectPool();
  }
  // The field takes the keyboard when its screen opens (FocusInput), not now: this component lives
  // from the start, and the registration form needs the keyboard first.
  if (MessageInputField) MessageInputField->SetTextWithoutNotify(Text());
  VoiceServiceManager::onParticipantAdded.Subscribe(
      *this, [this](std::string name, std::string channel) { OnParticipantAdded(name, channel); });
  VoiceServiceManager::onTextMessage.Subscribe(
      *this, [this](VoiceTextMessage message) { OnTextMessageLogReceivedEvent(message); });
  VoiceServiceManager::onArchiveMessage.Subscribe(
      *this, [this](std::string message) { OnSessionArchiveMessageReceivedEvent(message); });
  if (EnterButton)
    EnterButton->onClick.Add([self = Self<TextChatUI>()] {
      if (self) self->SubmitTextToVoiceChannel();
    });
  if (MessageInputField)
    MessageInputField->onEndEdit.Add([self = Self<TextChatUI>()](const Text&) {
      if (self) self->SubmitTextToVoiceChannel();
    });
  _lobbyChannelId = FindChannel();
}

void TextChatUI::FocusInput() {
  if (MessageInputField) MessageInputField->Activate();
}

// The events are static and their handlers capture this, so they must be dropped before the
// component goes.
void TextChatUI::Destroyed() {
  VoiceServiceManager::onParticipantAdded.Unsubscribe(*this);
  VoiceServiceManager::onTextMessage.Unsubscribe(*this);
  VoiceServiceManager::onArchiveMessage.Unsubscribe(*this);
  if (EnterButton) EnterButton->onClick.Clear();
  if (MessageInputField) MessageInputField->onEndEdit.Clear();
}

// Returns an empty string without a client, or when the lobby is live and its room's channel is
// not among the active ones.
std::string TextChatUI::FindChannel() const {
  VoiceClient* voice = Voice();
  if (!voice) return {};
  // The lobby, which knows the room's channel, stays behind in the start scene; in the match the channel is
  // the one this device joined for the room, the only one it is in.
  if (!LobbyManager2::Instance)
    return voice->ActiveChannels().empty() ? std::string() : voice->ActiveChannels().front().name;
  const std::string wanted = LobbyManager2::Instance->CreatedRoomNameForVoice();
  for (const auto& channel : voice->ActiveChannels())
    if (channel.name == wanted) return channel.name;
  return {};
}

// Rooms are told apart by their pass. Out of a room nothing is cleared, so the old lines stay
// until a room with another pass is entered.
void TextChatUI::KeepToRoom() {
  const RoomClient* rooms = RoomLink::ClientOf(GetDevice());
  const CurrentRoom* room = rooms ? rooms->Room() : nullptr;
  if (!room || room->pass == linesRoom) return;
  linesRoom = room->pass;
  _lobbyMessages.clear();
  ClearMessageObjectPool();
}

void TextChatUI::OnTextMessageLogReceivedEvent(const VoiceTextMessage& message) {
  // Must come before the new line is stored, or the first line heard in a new room would be wiped
  // along with the old ones.
  KeepToRoom();
  // The panel follows its newest line, unless the player has scrolled up to read; an own line always shows.
  const bool follow = !_textChatScrollRect || _textChatScrollRect->AtBottom();
  // The scroll position is read before this point because a new row makes the content longer, and
  // a panel that was at the bottom might no longer count as being there.
  _lobbyMessages.emplace_back(message.sender, message.text, message.key);
  const VoiceChatMessage& kept = _lobbyMessages.back();
  VoiceClient* voice = Voice();
  const bool own = voice && voice->DisplayName() == kept.SenderId;
  const ChannelRow row = FormatChannelRow(kept, own);
  // Without a content node no row is made, yet the line stays in the list and the notification
  // below still goes out.
  if (Node* made = ChatContentObj ? GetDevice().Instantiate(MessageObject, ChatContentObj.Get()) : nullptr) {
    _messageObjPool.push_back(made->Self());
    for (Node* child : made->Children()) {
      auto* label = child->Get<ui::Label>();
      if (!label) continue;
      // A plain label: whatever the player typed is shown as it is.
      if (child->name == "Text") {
        label->SetText(ToText(row.text));
        label->horizontal = row.rightAligned ? HorizontalAlignment::Right : HorizontalAlignment::Left;
      } else if (child->name == "Time") {
        label->SetText(ToText(ReceivedTime(message.receivedAt)));
        label->fontSize = kTimeSize;
        label->horizontal = row.rightAligned ? HorizontalAlignment::Right : HorizontalAlignment::Left;
        child->SetActive(row.timeShown);
      }
    }
  }
  if (row.kind == ChannelRow::Kind::Own || follow) StartRoutine(SendScrollRectToBottom());
  if (VoiceChatManager::Instance) VoiceChatManager::Instance->ShowNewMsgNotification();
}

void TextChatUI::OnParticipantAdded(const std::string&, const std::string&) {
  if (VoiceClient* voice = Voice(); voice && !voice->ActiveChannels().empty())
    _lobbyChannelId = voice->ActiveChannels().front().name;
}

void TextChatUI::OnSessionArchiveMessageReceivedEvent(const std::string& message) {
  Log::Info("OnSessionArchiveMessageReceivedEvent: {}", message);
}

void TextChatUI::ClearMessageObjectPool() {
  for (auto& row : _messageObjPool)
    if (row) GetDevice().Destroy(row.Get());
  _messageObjPool.clear();
}

// The button and the end of an edit both lead here. If one action sets off both, the first send
// empties the field and the second call stops at the empty text.
void TextChatUI::SubmitTextToVoiceChannel() {
  if (!MessageInputField) return;
  const std::string text = ToUtf8(MessageInputField->GetText());
  if (text.empty()) {
    Log::Info("nothing typed to send");
    return;
  }
  VoiceClient* voice = Voice();
  // The id is looked up again while channels are active, so a line typed after a change of room
  // does not go to the channel found earlier.
  if (voice && !voice->ActiveChannels().empty()) _lobbyChannelId = FindChannel();
  if (!voice || _lobbyChannelId.empty()) {
    Log::Info("lobbychannelid not found! {}", voice ? voice->ActiveChannels().size() : 0);
    return;
  }
  voice->SendText(_lobbyChannelId, text);
  // Reached only after a send: when no channel is found, the typed text stays in the field for
  // another try.
  MessageInputField->SetTextWithoutNotify(Text());
  MessageInputField->Activate();
}

// Position 0 is the bottom. Waiting for the end of the frame lets the new row join the content
// before the position is set.
Routine TextChatUI::SendScrollRectToBottom() {
  co_await EndOfFrame{};
  if (_textChatScrollRect) _textChatScrollRect->SetVerticalPosition(0);
  co_await NextFrame{};
}

}  // namespace flickwell::lobby
