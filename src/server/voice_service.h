#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/messages.h"
#include "server/client_service.h"
#include "server/flood_guard.h"
#include "server/room_passes.h"

namespace flickwell::server {

struct VoiceServiceSettings {
  // Speech is 50 frames a second; lines and pings come on top.
  FloodLimits flood{
      .messagesPerSecond = 80, .burstMessages = 160, .bytesPerSecond = 64 * 1024, .burstBytes = 128 * 1024};
  double silenceLimitSeconds = 12;
  std::function<void(const std::string&)> log;
};

// A room's name as its voice channel is called: only ASCII letters, digits, "_" and "." are kept.
std::string VoiceChannelName(std::string_view roomName);

struct VoiceChannel;

// A connection to the voice service.
struct VoicePeer : ClientPeer {
  using ClientPeer::ClientPeer;

  std::string displayName;
  VoiceChannel* channel = nullptr;
  std::string channelKey;
  std::uint32_t speaker = 0;
};

// The voice service: one channel per room, which only that room's present members can join, proved
// by their room pass. Speech frames are relayed to the channel's other members as they come, never
// held back; lines go to every member, the sender too, stamped with the sender's name.
class VoiceService : public ClientService<VoicePeer> {
 public:
  VoiceService(ServiceOutput& output, RoomPasses& passes, VoiceServiceSettings settings = {});
  ~VoiceService() override;

  void Tick(double now) override;

 private:
  void Handle(VoicePeer& peer, protocol::Message message, std::string_view asSent) override;
  void Forget(VoicePeer& peer) override { Leave(peer); }
  // The member left the room: it leaves the room's channel too.
  void PassSpent(VoicePeer& peer) override;

  void Greet(VoicePeer& peer, const protocol::VoiceHello& hello);
  void Join(VoicePeer& peer, const protocol::VoiceJoin& request);
  void Leave(VoicePeer& peer);
  void Relay(VoicePeer& peer, const protocol::VoiceAudio& audio);
  void Say(VoicePeer& peer, const protocol::VoiceText& text);

  RoomPasses& passes;
  std::map<std::string, std::unique_ptr<VoiceChannel>> channels;  // by room key
};

}  // namespace flickwell::server
