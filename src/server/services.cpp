/*
 * Joins the three services to one set of passes and picks a service by request path.
 */
#include "server/services.h"

namespace flickwell::server {
namespace {

RoomServiceSettings WithPasses(RoomServiceSettings settings, RoomPasses& passes) {
  settings.passes = &passes;
  return settings;
}

}  // namespace

// The passes are declared before the services, so they are built first and destroyed last, while
// the services refer to them.
Services::Services(ServiceOutput& output, ServicesSettings settings)
    : rooms(output, WithPasses(std::move(settings.rooms), passes)),
      chat(output, passes, std::move(settings.chat)),
      voice(output, passes, std::move(settings.voice)) {}

ConnectionService* Services::At(std::string_view target) {
  // "/ws/chat?x=1" becomes "/ws/chat"; without a "?" the whole target is kept.
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/ws") return &rooms;
  if (path == "/ws/chat") return &chat;
  if (path == "/ws/voice") return &voice;
  return nullptr;
}

void Services::Tick(double now) {
  rooms.Tick(now);
  chat.Tick(now);
  voice.Tick(now);
}

}  // namespace flickwell::server
