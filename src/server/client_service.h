#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/error_code.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"
#include "protocol/messages.h"
#include "server/client_admission.h"
#include "server/connection_service.h"
#include "server/flood_guard.h"
#include "server/room_passes.h"
#include "server/service_output.h"

namespace flickwell::server {

// What every service keeps of a connection; each service's own peer adds the rest.
struct ClientPeer {
  ClientPeer(ConnectionId connection, const FloodLimits& limits, double now)
      : connection(connection), flood(limits, now), lastHeard(now) {}

  ConnectionId connection;
  std::string address;  // where it connects from
  FloodGuard flood;
  double lastHeard;
  double awayUntil = 0;  // kept through silence until then: the client said it is going away
  bool greeted = false;
  std::string pass;  // the room pass that the peer holds, or that it greeted a chat with
};

struct ClientRules {
  FloodLimits flood;
  double silenceLimitSeconds = 12;
  protocol::MessageType hello;  // a connection's first message; a close for a fault answers it
  std::string logPrefix;
  std::function<void(const std::string&)> log;
};

// What the services behind the port do alike with their connections: every message passes the
// admission checks and a ping is answered before the service sees anything; a refused request gets an
// Error and keeps its connection; a connection closed for a fault hears the reason first; and a
// connection that closes or is closed is forgotten by the service before it goes.
template <class Peer>
class ClientService : public ConnectionService {
 public:
  void Open(ConnectionId connection, double now, std::string_view address) final {
    auto& peer = peers[connection];
    peer = std::make_unique<Peer>(connection, rules.flood, now);
    peer->address = address;
  }

  void Receive(ConnectionId connection, std::string_view bytes, double now) final {
    const auto found = peers.find(connection);
    if (found == peers.end()) return;
    Peer& peer = *found->second;
    peer.lastHeard = now;
    auto admitted = AdmitClientMessage(bytes, peer.flood, now, peer.greeted, rules.hello);
    if (auto* fault = std::get_if<Inadmissible>(&admitted)) return Drop(connection, fault->reason);
    auto& message = std::get<protocol::Message>(admitted);
    if (const auto* ping = std::get_if<protocol::Ping>(&message))
      return output.Send(connection, Share(protocol::Pong{.token = ping->token}));
    if (const auto* away = std::get_if<protocol::Away>(&message)) {
      peer.awayUntil = now + std::min<double>(away->seconds, protocol::kMaxAwaySeconds);
      return;
    }
    Handle(peer, std::move(message), bytes);
  }

  void Closed(ConnectionId connection, double) final {
    const auto found = peers.find(connection);
    if (found == peers.end()) return;
    Forget(*found->second);
    peers.erase(found);
  }

  std::size_t ConnectionCount() const { return peers.size(); }

 protected:
  ClientService(ServiceOutput& output, ClientRules rules) : output(output), rules(std::move(rules)) {}

  // A message that passed admission, other than a ping; `asSent` holds the bytes it was decoded from.
  virtual void Handle(Peer& peer, protocol::Message message, std::string_view asSent) = 0;
  // The connection is going: take it out of whatever the service put it in.
  virtual void Forget(Peer& peer) = 0;
  // The room pass that the peer holds was spent: its holder left the room or dropped.
  virtual void PassSpent(Peer& /*peer*/) {}

  // Tells PassSpent of every peer holding a pass that the passes take back.
  void WatchPasses(RoomPasses& passes) {
    passes.OnRevoked([this](const std::string& pass) {
      std::vector<ConnectionId> holders;
      for (const auto& [connection, peer] : peers)
        if (peer->pass == pass) holders.push_back(connection);
      for (const ConnectionId connection : holders)
        if (const auto found = peers.find(connection); found != peers.end()) PassSpent(*found->second);
    });
  }

  void Refuse(Peer& peer, protocol::MessageType request, protocol::ErrorCode code, const std::string& text) {
    Log("connection " + std::to_string(peer.connection) + ": refused " + protocol::MessageName(request) + ": " + text);
    output.Send(peer.connection,
                Share(protocol::Error{.code = static_cast<std::int32_t>(code), .request = request, .text = text}));
  }

  // Closes the connection for a fault, with the reason in an Error before the close. The peer is gone
  // after it.
  void Drop(ConnectionId connection, const std::string& reason) {
    const auto found = peers.find(connection);
    if (found == peers.end()) return;
    Log("connection " + std::to_string(connection) + " closed: " + reason);
    output.Send(connection,
                Share(protocol::Error{.code = static_cast<std::int32_t>(protocol::ErrorCode::InvalidRequest),
                                      .request = rules.hello,
                                      .text = "closed: " + reason}));
    output.Close(connection, reason);
    Forget(*found->second);
    peers.erase(found);
  }

  // Drops the peer, after telling it, when its hello speaks another protocol; true when it did.
  bool DroppedForProtocol(Peer& peer, std::uint32_t protocolVersion) {
    if (protocolVersion == protocol::kProtocolVersion) return false;
    Refuse(peer, rules.hello, protocol::ErrorCode::WrongProtocol,
           "this server speaks protocol " + std::to_string(protocol::kProtocolVersion));
    Drop(peer.connection, "protocol " + std::to_string(protocolVersion) + " is not spoken here");
    return true;
  }

  // Drops every peer that has sent nothing for longer than the silence limit, or than it asked to be away.
  void DropSilent(double now, const std::string& reason) {
    std::vector<ConnectionId> silent;
    for (const auto& [connection, peer] : peers)
      if (now - peer->lastHeard > rules.silenceLimitSeconds && now > peer->awayUntil) silent.push_back(connection);
    for (const ConnectionId connection : silent) Drop(connection, reason);
  }

  void Log(const std::string& line) const {
    if (rules.log) rules.log(rules.logPrefix + line);
  }

  ServiceOutput& output;
  const ClientRules rules;  // before the peers, whose flood guards read its limits
  std::unordered_map<ConnectionId, std::unique_ptr<Peer>> peers;
};

}  // namespace flickwell::server
