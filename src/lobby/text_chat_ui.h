#pragma once

#include <string>
#include <vector>

#include "lobby/voice_chat_message.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_view.h"
#include "platform/voice.h"

namespace flickwell::lobby {

// The voice chat's text screen: the lines of the room's voice channel, one row each, and the field
// that writes into it.
class TextChatUI : public Component {
 public:
  Ref<Node> ChatContentObj;
  std::string MessageObject;  // a device template: a row with the labels "Text" and "Time"
  Ref<ui::Button> EnterButton;
  Ref<ui::InputField> MessageInputField;
  Ref<ui::ScrollView> scrollView;  // the rows' own scroll view

  void SubmitTextToVoiceChannel();
  // The typing goes into the field, as when the screen opens.
  void FocusInput();
  void OnTextMessageLogReceivedEvent(const VoiceTextMessage& message);
  void OnParticipantAdded(const std::string& userName, const std::string& channel);
  void OnSessionArchiveMessageReceivedEvent(const std::string& message);
  void ClearMessageObjectPool();
  // Empties the panel when this device is now in another room than the one its lines came from.
  void StartRoom() { KeepToRoom(); }

  const std::vector<VoiceChatMessage>& Messages() const { return _lobbyMessages; }

 protected:
  void Wake() override;
  void Destroyed() override;

 private:
  Routine SendScrollRectToBottom();
  std::string FindChannel() const;
  // The lines are the room's: in another room than theirs, they go.
  void KeepToRoom();

  Ref<ui::ScrollView> _textChatScrollRect;
  std::string _lobbyChannelId;
  std::vector<VoiceChatMessage> _lobbyMessages;
  std::vector<Ref<Node>> _messageObjPool;
  std::string linesRoom;  // the room entry whose lines these are, by its room pass
};

}  // namespace flickwell::lobby
