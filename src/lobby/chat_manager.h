#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/chat.h"
#include "platform/scene.h"
#include "platform/sound_source.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"

namespace flickwell::lobby {

// The room's text chat: it connects when the device makes or enters a room, writes into the campaign
// channel until the room's name arrives and into the room's channel after, adds every batch of lines
// heard to the log, and connects again 2 s after losing the connection while still in a room.
class ChatManager : public Component, public ChatListener {
 public:
  static inline LiveInstance<ChatManager> Instance;

  std::unique_ptr<ChatClient> chatClient;
  Ref<ui::InputField> msgInput;
  Ref<ui::Label> allMsgTxtArea;
  Ref<Node> msgPanel, closeBtn, openChatBtn, chatCanvas;
  std::string chatAppId = "flickwell";
  std::string channelName;
  bool channelIsRoom = false;
  std::string gameNameForRoom = "Flickwell";
  Ref<SoundSource> audioSource;
  std::shared_ptr<const SoundClip> notifySound;
  bool isConnectd = false;
  Vec2 chatBtnMinimizedScaled{1, 1};
  std::optional<Color> pulseRestColour;  // the pulsing button's own colour, taken at its first pulse
  std::string miniChatPopupTemplate;     // a device template with a label "miniChatPopupTxt"
  int textTruncateLimit = 20;

  void GetConnected();
  void CanChatWithPlayers();
  void UpdateChannelName(const std::string& cName);
  void DisconnectChat();
  void HideChatCanvas();
  void SendMessage();
  void OpenChatMenu();
  void closeChatBtn();
  void ShowHideChatBtn(bool activeStatus);
  void ShowNewChatPopup(const std::string& textToShow);
  void TestShowMiniPopup();
  // Two old entries that no flow calls: the connection is GetConnected's, and the game name a setting.
  void Connect() {}
  Routine SetGameName();  // waits a second, and that is all
  static std::string Truncate(const std::string& value, int maxChars);
  // The log line of one batch: each sender (cut at its first "_") with the line, then a line break.
  static Text BatchLine(const std::vector<std::string>& senders, const std::vector<std::string>& messages);

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;
  void Destroyed() override;

 private:
  Routine Reconnect();
  void Append(const Text& text);
  void Pulse();

  void OnDisconnected(const std::string& cause) override;
  void OnConnected() override;
  void OnChatStateChange(ChatState state) override;
  void OnGetMessages(const ChatChannel& channel, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override;
  void OnUserSubscribed(const ChatChannel& channel, const std::string& user) override;

  Routine FollowNewestLine();

  std::unique_ptr<ChatClient> retired;  // a client replaced inside its own callback ends next frame
  bool wantConnected = false;
  std::string logRoom;  // the room entry whose lines the log holds, by its room pass
};

}  // namespace flickwell::lobby
