/*
 * Owns the device's voice client and turns its callbacks into static events, so listeners need no
 * reference to the manager. The client is made by the first login that gets past its checks,
 * polled every frame and kept through a logout; only Shutdown releases it.
 */
#include "lobby/voice_service_manager.h"

#include <stdexcept>

#include "lobby/service_sockets.h"
#include "platform/endpoints.h"
#include "platform/log.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "platform/sound_source.h"

namespace flickwell::lobby {
void VoiceServiceManager::Wake() {
  if (Instance && Instance.Get() != this) {
    // A second manager removes its whole node and leaves the live one in place.
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
}

// Only the instance pointer is set again; the client and its login state stay as they are.
void VoiceServiceManager::ReassignVoiceInstance() {
  Instance = nullptr;
  Instance = this;
}

// The room and address checks throw before a client is made, so a first login that fails there
// leaves Client() null. Without a sound system the client is built with a null mixer and a null
// capture.
void VoiceServiceManager::Login(const std::string& displayName) {
  RoomLink* link = RoomLink::Of(GetDevice());
  const CurrentRoom* room = link ? link->Client().Room() : nullptr;
  if (!room || room->pass.empty()) throw std::runtime_error("not in a room yet");
  const std::string url = ServiceSocketUrl(Endpoints::Current().server, "/ws/voice");
  if (url.empty()) throw std::runtime_error("no game server to talk through");
  if (!client) {
    SoundSystem* sound = SoundSystem::Of(GetDevice());
    client = std::make_unique<VoiceClient>(link->GetNetwork(), sound ? &sound->GetMixer() : nullptr,
                                           sound ? sound->Capture() : nullptr);
    client->SetListener(this);
  }
  if (!client->Login(VoiceClientSettings{.serverUrl = url}, displayName, room->pass))
    throw std::runtime_error("the voice login is already under way");
}

void VoiceServiceManager::Logout() {
  if (client) client->Logout();
}

VoiceLoginState VoiceServiceManager::LoginState() const {
  return client ? client->LoginState() : VoiceLoginState::LoggedOut;
}

void VoiceServiceManager::Shutdown() {
  if (!client) return;
  // The listener goes first, so the logout below can't raise onLoggedOut from a manager that is
  // being torn down.
  client->SetListener(nullptr);
  client->Logout();
  client.reset();
}

void VoiceServiceManager::OnLoggedIn() {
  Log::Info("voice logged in as {}", client ? client->DisplayName() : std::string());
  onLoggedIn.Raise();
}

void VoiceServiceManager::OnChannelJoined(const std::string& channel) { Log::Info("in the voice channel {}", channel); }

void VoiceServiceManager::OnRefused(int code, const std::string& message) {
  Log::Warning("the voice server refused ({}): {}", code, message);
}

void VoiceServiceManager::OnLoggedOut(const std::string& cause) {
  Log::Info("voice logged out: {}", cause);
  onLoggedOut.Raise();
}

void VoiceServiceManager::Frame() {
  if (client) client->Poll(GetDevice().RealTime());
}

void VoiceServiceManager::Destroyed() { Shutdown(); }

}  // namespace flickwell::lobby
