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

  const std::vector<VoiceChatMessage>& Messages() const { return _lobbyMessages; }

 protected:
  void Wake() override;
  void Destroyed() override;

 private:
  Routine SendScrollRectToBottom();
  std::string FindChannel() const;

  Ref<ui::ScrollView> _textChatScrollRect;
  std::string _lobbyChannelId;
  std::vector<VoiceChatMessage> _lobbyMessages;
  std::vector<Ref<Node>> _messageObjPool;
};

}  // namespace flickwell::lobby
