#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "platform/sound_source.h"
#include "platform/ui/controls.h"

namespace flickwell::lobby {

// The voice chat on this device: the microphone permission and the login with the player's name,
// the room's channel, the mute toggles, the chat menu's screens and the new-message pulse, and the
// music event that lowers the music while the microphone or the speaker is open.
class VoiceChatManager : public Component {
 public:
  static inline LiveInstance<VoiceChatManager> Instance;
  // False: voice is open, lower the music. True: both muted, or voice chat left.
  using BackgroundMusicStateChange = Event<bool>::Handler;
  static inline const Event<bool> changeBackgroundMusicState;

  Ref<Node> LoginGO;
  Ref<ui::Button> LogoutButton;
  Ref<Node> ChatMenu;
  Ref<Node> voiceChatScreen, textChatScreen;
  Ref<Node> voiceChatBtn, textChatBtn;
  Ref<Node> micBtn, speakerBtn;  // each with the children "Off" and "On"
  Ref<SoundSource> audioSource;
  std::shared_ptr<const SoundClip> notifySound;
  Vec2 chatBtnMinimizedScaled{1, 1};
  std::optional<Color> pulseRestColour;  // the pulsing button's own colour, taken at its first pulse
  bool m_PermissionsDenied = false;
  bool canShowHeadsetPopup = false;

  void JoinChatBtnClick(const std::string& name);
  void LoginToVoiceService(const std::string& displayName);
  void LoginToVoice(const std::string& displayName);
  void OnUserLoggedIn();
  void OnUserLoggedInLobby();
  void JoinGameChannel();
  void LogoutOfVoiceService();
  void OnUserLoggedOut();
  void OnUserLoggedOutLobby();
  void MicBtnClick(bool isBtnClick);
  void SpeakerBtnClick(bool isBtnClick);
  void CheckAndNotifyBackgroundSound();
  void TextChatBtnClick();
  void AudioChatBtnClick();
  void CloseChat(const std::string& type);
  void HideLoginUI();
  void ShowLoginUI() {}
  void ShowNewMsgNotification();
  static bool IsVoiceChatAllowedInCampaign();

 protected:
  void Wake() override;
  void Destroyed() override;

 private:
  Routine JoinWhenTheRoomIsNamed();
  // A voice connection that the service dropped while the device stays in its room (a stalled page or
  // link) is logged in again, as the room chat connects again.
  Routine LogInAgainInTheRoom(std::string roomPass);
  std::string loginName;      // the display name of the last login asked for
  bool wantLoggedIn = false;  // from a login until the device logs out of its own accord
  // A mute toggle: the microphone's when input, else the speaker's.
  void ToggleMute(bool isBtnClick, bool input);
  // Mutes or opens the microphone (input) or the speaker, and its button shows which.
  void SetMuted(bool input, bool muted);
  static void ShowState(Node* button, bool muted);
};

}  // namespace flickwell::lobby
