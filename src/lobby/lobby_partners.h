#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"

namespace flickwell::lobby {

// What the lobby asks of the content store, the voice chat and the text chat of its device. The
// content store's managers answer for themselves; the chats fill in their part when they wake. Until one has, the lobby
// gets the answer of a device that lacks it: no download running, no campaign, no chat.
struct LobbyPartners {
  // Content.
  std::function<bool()> isDownloadingNow;        // a content download runs
  std::function<bool()> isUpdateMenuShown;       // the content update menu is open
  std::function<bool()> needToCheckAPIData;      // the loaded content is missing or broken off
  std::function<bool()> hasCampaign;             // the loaded campaigns document holds one
  std::function<int()> campaignID;               // the selected campaign
  std::function<std::string()> campaignsFolder;  // the content store's root folder
  std::function<bool()> isApiSubMenuOpen;
  std::function<void()> closeApiSubMenu;
  // Voice chat.
  std::function<bool()> isVoiceChatAllowed;
  std::function<bool()> isVoiceLoggedIn;
  std::function<void(const std::string& displayName)> joinVoiceChat;
  std::function<void()> leaveVoiceChat;
  std::function<void()> reassignVoiceInstance;  // before a failed start is tried again
  // Room text chat.
  std::function<bool()> hasRoomChat;
  std::function<void()> connectRoomChat;
  std::function<void()> disconnectRoomChat;
  std::function<void(const std::string& channel)> switchRoomChat;

  static LobbyPartners& Current();

  // The questions, each with the answer of a device without that partner.
  bool IsDownloadingNow() const;
  bool IsUpdateMenuShown() const { return isUpdateMenuShown && isUpdateMenuShown(); }
  bool NeedToCheckAPIData() const;
  bool HasCampaign() const;
  int CampaignID() const;
  std::string CampaignsFolder() const;
  bool IsVoiceChatAllowed() const { return isVoiceChatAllowed && isVoiceChatAllowed(); }
  bool IsVoiceLoggedIn() const { return isVoiceLoggedIn && isVoiceLoggedIn(); }
  bool HasRoomChat() const { return hasRoomChat && hasRoomChat(); }
};

}  // namespace flickwell::lobby
