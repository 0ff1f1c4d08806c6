#pragma once

#include <string_view>

#include "server/chat_service.h"
#include "server/room_passes.h"
#include "server/room_service.h"
#include "server/voice_service.h"

namespace flickwell::server {

struct ServicesSettings {
  RoomServiceSettings rooms;
  ChatServiceSettings chat;
  VoiceServiceSettings voice;
};

// The three services behind the WebSocket port, sharing the room passes: rooms at /ws, the text chat
// at /ws/chat and voice at /ws/voice. Each connection belongs to one of them for its whole life.
class Services {
 public:
  explicit Services(ServiceOutput& output, ServicesSettings settings = {});

  // The service at a request's path (a query is ignored), or null.
  ConnectionService* At(std::string_view target);
  void Tick(double now);

  RoomService& Rooms() { return rooms; }
  ChatService& Chat() { return chat; }
  VoiceService& Voice() { return voice; }

 private:
  RoomPasses passes;
  RoomService rooms;
  ChatService chat;
  VoiceService voice;
};

}  // namespace flickwell::server
