#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene.h"

namespace flickwell::lobby {

// The voice chat of this device, as the lobby and the match ask it. The voice chat manager hands one
// over when it wakes; until then the device has `NoVoiceChat`.
class VoiceChatPartner {
 public:
  virtual ~VoiceChatPartner() = default;
  // The device has no voice chat.
  virtual bool None() const { return false; }
  // The selected campaign allows voice chat.
  virtual bool IsAllowed() const = 0;
  virtual bool IsLoggedIn() const = 0;
  // Throws when the voice service cannot be started now; the lobby reassigns it and tries again.
  virtual void Join(const std::string& displayName) = 0;
  virtual void Reassign() = 0;  // before a failed start is tried again
  virtual void Leave() = 0;
};

class NoVoiceChat final : public VoiceChatPartner {
 public:
  bool None() const override { return true; }
  bool IsAllowed() const override { return false; }
  bool IsLoggedIn() const override { return false; }
  void Join(const std::string&) override {}
  void Reassign() override {}
  void Leave() override {}
};

// The room's text chat of this device. The chat manager hands one over when it wakes; until then the
// device has `NoRoomChat`.
class RoomChatPartner {
 public:
  virtual ~RoomChatPartner() = default;
  // A chat manager is live on this device.
  virtual bool Present() const = 0;
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void Switch(const std::string& channel) = 0;
};

class NoRoomChat final : public RoomChatPartner {
 public:
  bool Present() const override { return false; }
  void Connect() override {}
  void Disconnect() override {}
  void Switch(const std::string&) override {}
};

// What the lobby asks of the content store, the voice chat and the text chat of its device. Every part
// always answers: the content store's questions are answered by its managers unless a test or the
// content menu puts its own answer in, and the chats are `NoVoiceChat` and `NoRoomChat` until their
// managers wake.
struct LobbyPartners {
  LobbyPartners();

  // Content.
  std::function<bool()> isDownloadingNow;        // a content download runs
  std::function<bool()> isUpdateMenuShown;       // the content update menu is open
  std::function<bool()> needToCheckAPIData;      // the loaded content is missing or broken off
  std::function<bool()> hasCampaign;             // the loaded campaigns document holds one
  std::function<int()> campaignID;               // the selected campaign
  std::function<std::string()> campaignsFolder;  // the content store's root folder
  std::function<bool()> isApiSubMenuOpen;
  std::function<void()> closeApiSubMenu;

  VoiceChatPartner& VoiceChat() const { return *voiceChat; }
  // `nullptr` leaves the device without voice chat.
  void SetVoiceChat(std::unique_ptr<VoiceChatPartner> offered);
  // Hands the voice chat over, leaving `NoVoiceChat` in its place (a test wraps it so).
  std::unique_ptr<VoiceChatPartner> TakeVoiceChat();
  RoomChatPartner& RoomChat() const { return *roomChat; }
  void SetRoomChat(std::unique_ptr<RoomChatPartner> offered);
  std::unique_ptr<RoomChatPartner> TakeRoomChat();
  // Until a manager has handed one over.
  bool WithoutVoiceChat() const { return voiceChat->None(); }
  bool WithoutRoomChat() const;

  static LobbyPartners& Current();

  bool IsDownloadingNow() const { return isDownloadingNow(); }
  bool IsUpdateMenuShown() const { return isUpdateMenuShown(); }
  bool NeedToCheckAPIData() const { return needToCheckAPIData(); }
  bool HasCampaign() const { return hasCampaign(); }
  int CampaignID() const { return campaignID(); }
  std::string CampaignsFolder() const { return campaignsFolder(); }
  bool IsVoiceChatAllowed() const { return voiceChat->IsAllowed(); }
  bool IsVoiceLoggedIn() const { return voiceChat->IsLoggedIn(); }
  bool HasRoomChat() const { return roomChat->Present(); }

 private:
  std::unique_ptr<VoiceChatPartner> voiceChat;
  std::unique_ptr<RoomChatPartner> roomChat;
};

}  // namespace flickwell::lobby
