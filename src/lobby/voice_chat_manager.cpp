#include "lobby/voice_chat_manager.h"

#include "content/content_paths.h"
#include "content/update_data_parser.h"
#include "lobby/chat_pulse.h"
#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/special_class.h"
#include "lobby/text_chat_ui.h"
#include "lobby/voice_service_manager.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/prefs.h"

namespace flickwell::lobby {
namespace {

constexpr float kPulseScale = 0.9f;
constexpr float kLogInAgainSeconds = 5;  // as the lobby's retry of a failed start

VoiceClient* Voice() { return VoiceServiceManager::CurrentClient(); }

// The voice channel of the room this device is in: the name the lobby learnt, or, once the lobby has gone
// with the start scene (a login that finished as the match came up), the room's own name. Empty while a
// joiner in the lobby still waits for the master to name it.
// The pass of the room this device is in, or empty out of a room.
std::string RoomPass(Device& device) {
  const RoomClient* client = RoomLink::ClientOf(device);
  const CurrentRoom* room = client && client->InRoom() ? client->Room() : nullptr;
  return room ? room->pass : std::string();
}

std::string RoomChannel(Device& device) {
  if (LobbyManager2::Instance) return LobbyManager2::Instance->CreatedRoomNameForVoice();
  const RoomClient* client = RoomLink::ClientOf(device);
  const CurrentRoom* room = client ? client->Room() : nullptr;
  return room ? SpecialClass::RemoveSpecialCharacters(room->name) : std::string();
}

void SetShown(const Ref<Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

// What the lobby and the match ask of the voice chat, answered by whichever voice chat manager is live.
class VoiceChatManagerPartner final : public VoiceChatPartner {
 public:
  bool IsAllowed() const override { return VoiceChatManager::IsVoiceChatAllowedInCampaign(); }
  bool IsLoggedIn() const override {
    return VoiceServiceManager::Instance && VoiceServiceManager::Instance->IsLoggedIn();
  }
  void Join(const std::string& name) override {
    if (!VoiceChatManager::Instance) throw std::runtime_error("no voice chat on this device");
    VoiceChatManager::Instance->JoinChatBtnClick(name);
  }
  void Reassign() override {
    if (VoiceServiceManager::Instance) VoiceServiceManager::Instance->ReassignVoiceInstance();
  }
  void Leave() override {
    VoiceChatManager* voice = VoiceChatManager::Instance.Get();
    if (!voice) return;
    if (VoiceServiceManager::Instance && VoiceServiceManager::Instance->LoginState() != VoiceLoginState::LoggedOut)
      voice->LogoutOfVoiceService();
    else
      voice->OnUserLoggedOutLobby();
  }
};

}  // namespace

void VoiceChatManager::Wake() {
  if (Instance && Instance.Get() != this) {
    DestroySelf();
    return;
  }
  Instance = this;
  VoiceServiceManager::onLoggedIn.Subscribe(*this, [this] { OnUserLoggedIn(); });
  VoiceServiceManager::onLoggedOut.Subscribe(*this, [this] { OnUserLoggedOut(); });
  if (!audioSource)
    audioSource = GetNode().Get<SoundSource>() ? GetNode().Get<SoundSource>()->Self<SoundSource>() : Ref<SoundSource>();
  // A partner that a test put in place first stays; the calls reach whichever instance is live.
  LobbyPartners& partners = LobbyPartners::Current();
  if (partners.WithoutVoiceChat()) partners.SetVoiceChat(std::make_unique<VoiceChatManagerPartner>());
}

void VoiceChatManager::Destroyed() {
  VoiceServiceManager::onLoggedIn.Unsubscribe(*this);
  VoiceServiceManager::onLoggedOut.Unsubscribe(*this);
}

void VoiceChatManager::JoinChatBtnClick(const std::string& name) {
  Log::Info("joining the voice chat as {}", name);
  LoginToVoiceService(name);
}

void VoiceChatManager::LoginToVoiceService(const std::string& displayName) {
  SoundSystem* sound = SoundSystem::Of(GetDevice());
  SoundCapture* microphone = sound ? sound->Capture() : nullptr;
  // Without leave to use the microphone it is asked for every other try; every try logs in, so
  // the player hears and writes either way.
  if (!(microphone && microphone->Available())) {
    if (m_PermissionsDenied) {
      m_PermissionsDenied = false;
    } else {
      m_PermissionsDenied = true;
      if (microphone) microphone->RequestAccess();
    }
  }
  LoginToVoice(displayName);
}

void VoiceChatManager::LoginToVoice(const std::string& displayName) {
  if (displayName.empty()) {
    Log::Info("Please enter a display name.");
    return;
  }
  if (!VoiceServiceManager::Instance) throw std::runtime_error("no voice service manager");
  loginName = displayName;
  wantLoggedIn = true;
  VoiceServiceManager::Instance->Login(displayName);
}

void VoiceChatManager::OnUserLoggedIn() {
  if (auto* panel = GetDevice().FindComponent<TextChatUI>(true)) panel->StartRoom();
  HideLoginUI();
  OnUserLoggedInLobby();
  // Every login starts closed, whatever the client was left at: a link that dropped or a server that went
  // away logs the device out without the unmuting of a logout, and a flip would open both on the next login.
  SetMuted(true, true);
  SetMuted(false, true);
  CheckAndNotifyBackgroundSound();
  canShowHeadsetPopup = true;
}

void VoiceChatManager::SetMuted(bool input, bool muted) {
  VoiceClient* voice = Voice();
  if (!voice) return;
  if (input)
    voice->SetInputMuted(muted);
  else
    voice->SetOutputMuted(muted);
  ShowState(input ? micBtn.Get() : speakerBtn.Get(), muted);
}

void VoiceChatManager::OnUserLoggedInLobby() {
  SetShown(ChatMenu, true);
  if (!IsVoiceChatAllowedInCampaign()) {
    SetShown(micBtn, false);
    SetShown(speakerBtn, false);
  }
  if (LogoutButton) LogoutButton->SetInteractable(true);
  StartRoutine(JoinWhenTheRoomIsNamed());
}

Routine VoiceChatManager::JoinWhenTheRoomIsNamed() {
  // A joining device learns the room's name from the master a moment after it entered; the channel
  // is joined once both the login and the name are there.
  co_await Until{[this] { return !RoomChannel(GetDevice()).empty(); }};
  VoiceClient* voice = Voice();
  if (!voice) co_return;
  const std::string channel = RoomChannel(GetDevice());
  for (const auto& connection : voice->ActiveChannels())
    if (connection.name == channel) {
      if (voice->SetChannelAudio(channel, true, true)) Log::Info("Now transmitting into lobby channel");
      co_return;
    }
  JoinGameChannel();
}

void VoiceChatManager::JoinGameChannel() {
  VoiceClient* voice = Voice();
  const std::string channel = RoomChannel(GetDevice());
  if (!voice || channel.empty()) return;
  voice->JoinChannel(channel, true);
}

void VoiceChatManager::LogoutOfVoiceService() {
  wantLoggedIn = false;
  if (LogoutButton) LogoutButton->SetInteractable(false);
  VoiceClient* voice = Voice();
  if (voice) voice->DisconnectAllChannels();
  if (VoiceServiceManager::Instance) VoiceServiceManager::Instance->Logout();
  canShowHeadsetPopup = false;
  if (voice) {
    Log::Info("voice muted: input {}, output {}", voice->InputMuted(), voice->OutputMuted());
    if (voice->InputMuted()) voice->SetInputMuted(false);
    if (voice->OutputMuted()) voice->SetOutputMuted(false);
  }
  changeBackgroundMusicState.Raise(true);
}

void VoiceChatManager::OnUserLoggedOut() {
  OnUserLoggedOutLobby();
  const std::string pass = RoomPass(GetDevice());
  if (wantLoggedIn && !pass.empty() && IsVoiceChatAllowedInCampaign()) StartRoutine(LogInAgainInTheRoom(pass));
}

Routine VoiceChatManager::LogInAgainInTheRoom(std::string roomPass) {
  co_await Seconds{kLogInAgainSeconds};
  // Only into the room it was dropped in, and only if nothing has logged in meanwhile (the lobby, on
  // entering another room) nor logged out on purpose.
  VoiceServiceManager* service = VoiceServiceManager::Instance.Get();
  if (!wantLoggedIn || RoomPass(GetDevice()) != roomPass || !service ||
      service->LoginState() != VoiceLoginState::LoggedOut)
    co_return;
  Log::Info("the voice chat was lost in the room: logging in again");
  try {
    LoginToVoice(loginName);
  } catch (const std::exception& error) {
    Log::Warning("the voice chat could not log in again: {}", error.what());
  }
}

void VoiceChatManager::OnUserLoggedOutLobby() {
  if (VoiceClient* voice = Voice()) voice->DisconnectAllChannels();
  SetShown(ChatMenu, false);
  // The screens go with the menu that opened them: left open they would cover what the lobby shows next,
  // the form or the popup of a lost server.
  CloseChat("voice");
  CloseChat("text");
}

void VoiceChatManager::ShowState(Node* button, bool muted) {
  if (!button) return;
  for (Node* child : button->Children()) {
    if (child->name == "Off") child->SetActive(muted);
    if (child->name == "On") child->SetActive(!muted);
  }
}

void VoiceChatManager::MicBtnClick(bool isBtnClick) { ToggleMute(isBtnClick, true); }

void VoiceChatManager::SpeakerBtnClick(bool isBtnClick) { ToggleMute(isBtnClick, false); }

void VoiceChatManager::ToggleMute(bool isBtnClick, bool input) {
  if (isBtnClick && canShowHeadsetPopup) {
    if (LobbyManager2::Instance) LobbyManager2::Instance->ShowHideExperiencePopup(true);
    canShowHeadsetPopup = false;
  }
  VoiceClient* voice = Voice();
  if (!voice) return;
  SetMuted(input, !(input ? voice->InputMuted() : voice->OutputMuted()));
  CheckAndNotifyBackgroundSound();
}

void VoiceChatManager::CheckAndNotifyBackgroundSound() {
  VoiceClient* voice = Voice();
  if (!voice || changeBackgroundMusicState.SubscriberCount() == 0) return;
  changeBackgroundMusicState.Raise(voice->InputMuted() && voice->OutputMuted());
}

void VoiceChatManager::TextChatBtnClick() {
  SetShown(textChatScreen, true);
  SetShown(textChatBtn, false);
  if (auto* panel = GetDevice().FindComponent<TextChatUI>(true)) panel->FocusInput();
}

void VoiceChatManager::AudioChatBtnClick() {
  SetShown(voiceChatScreen, true);
  if (voiceChatBtn)
    if (auto* button = voiceChatBtn->Get<ui::Button>()) button->SetInteractable(false);
}

void VoiceChatManager::CloseChat(const std::string& type) {
  if (type == "text") {
    SetShown(textChatScreen, false);
    SetShown(textChatBtn, true);
  } else if (type == "voice") {
    SetShown(voiceChatScreen, false);
    if (voiceChatBtn)
      if (auto* button = voiceChatBtn->Get<ui::Button>()) button->SetInteractable(true);
  }
}

void VoiceChatManager::HideLoginUI() { SetShown(LoginGO, false); }

void VoiceChatManager::ShowNewMsgNotification() {
  if (audioSource && notifySound) audioSource->PlayOneShot(notifySound);
  if (textChatBtn) PulseChatButton(*textChatBtn, kPulseScale, chatBtnMinimizedScaled, pulseRestColour);
}

bool VoiceChatManager::IsVoiceChatAllowedInCampaign() {
  content::UpdateDataParser* parser = content::UpdateDataParser::Instance.Get();
  if (!parser || !parser->campaignsUpdateData || parser->campaignsUpdateData->campaigns.empty()) return false;
  const std::string selected = Prefs::GetString(content::kSelectedCampaignPref);
  for (const auto& campaign : parser->campaignsUpdateData->campaigns)
    if (campaign.name == selected) return campaign.isVoiceChatAvailable;
  return false;
}

}  // namespace flickwell::lobby
