/*
 * Treats the input as a script that drives a RoomService: each step opens a connection, drops one,
 * advances the clock, or delivers raw bytes or a well-formed client message. Output receives what
 * the service sends and closes, and faults on anything addressed to a connection that isn't open.
 * The script and the service both change Output's set of open connections, which is compared with
 * the service's own count after every step. Each step uses up at least one byte, so the run ends
 * with the input.
 */
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"
#include "server/room_service.h"

namespace flickwell::fuzz {
namespace {

using namespace protocol;

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// Reads the script; past its end every read gives zero.
class Script {
 public:
  // Keeps pointers into the input without copying it, so the input must outlive the script.
  Script(const std::uint8_t* data, std::size_t size) : at(data), end(data + size) {}
  bool Done() const { return at == end; }
  std::uint8_t Byte() { return at == end ? 0 : *at++; }
  // Returns fewer bytes than asked for when the script ends first.
  std::string Bytes(std::size_t count) {
    std::string bytes;
    while (count-- > 0 && at != end) bytes += static_cast<char>(*at++);
    return bytes;
  }
  // A short name from a few choices, so that rooms and lobbies meet.
  std::string Name(const char* stem) { return stem + std::to_string(Byte() % 3); }
  // At most twelve different ids, from four actor ranges and three offsets, so that messages often
  // hit the same object.
  std::int32_t ViewId() { return (Byte() % 4) * kViewIdsPerActor + Byte() % 3; }
  Value AnyValue() {
    switch (Byte() % 6) {
      case 0:
        return std::monostate{};
      case 1:
        return Byte() % 2 == 1;
      case 2:
        // Shifts the byte to the range -128 to 127, so that negative numbers occur too.
        return static_cast<std::int32_t>(Byte()) - 128;
      case 3:
        // Eighths are exact in a float, so the value itself brings no rounding; 255 gives 31.875.
        return static_cast<float>(Byte()) / 8;
      case 4:
        return Name("t");
      default:
        return Blob{Bytes(Byte() % 8)};
    }
  }
  // Gives up to two properties with keys from k0 to k2, so the same key can occur twice in one
  // list.
  Properties SomeProperties() {
    Properties properties;
    for (int count = Byte() % 3; count > 0; --count) properties.push_back({Name("k"), AnyValue()});
    return properties;
  }

 private:
  const std::uint8_t* at;
  const std::uint8_t* end;
};

// Holds the service to what ServiceOutput promises.
class Output : public server::ServiceOutput {
 public:
  void Send(server::ConnectionId connection, const server::SharedMessage& message) override {
    if (!open.count(connection)) Fault("sent to connection " + std::to_string(connection) + ", which is not open");
    // The null test must come first, since the message is dereferenced to decode it.
    if (!message || !std::holds_alternative<Message>(Decode(*message))) Fault("sent a message that does not decode");
  }
  void Close(server::ConnectionId connection, const std::string&) override {
    if (!open.erase(connection)) Fault("closed connection " + std::to_string(connection) + " twice");
  }
  // Connections the service may still send to. RoomServiceInput adds an id before Open and removes
  // it before Closed, while Close removes those that the service ends itself.
  std::set<server::ConnectionId> open;
};

// Draws a message kind and then its fields from the script. If the script ends right after a kind
// byte of 0, all later reads are zero and the result is a Hello with version kProtocolVersion + 1,
// app id "app0" and user id "u0".
Message ClientMessage(Script& script) {
  switch (script.Byte() % 16) {
    case 0:
      return Hello{.protocolVersion = script.Byte() % 8 == 0 ? kProtocolVersion + 1 : kProtocolVersion,
                   .appId = script.Name("app"),
                   .gameVersion = "1",
                   .nickname = script.Name("n"),
                   .userId = script.Byte() % 2 ? "" : script.Name("u")};
    case 1:
      return SetNickname{.nickname = script.Name("n")};
    case 2:
      return JoinLobby{};
    case 3:
      return LeaveLobby{};
    case 4: {
      CreateRoom request{.name = script.Name("r"), .maxPlayers = script.Byte() % 4u};
      request.open = script.Byte() % 4 != 0;
      request.visible = script.Byte() % 4 != 0;
      request.properties = script.SomeProperties();
      if (script.Byte() % 2) request.lobbyKeys = {script.Name("k")};
      return request;
    }
    case 5:
      return JoinRoom{.name = script.Name("r")};
    case 6:
      return LeaveRoom{};
    case 7: {
      SetRoomProperties request{.properties = script.SomeProperties()};
      // Each optional field takes one byte to decide whether it is set and, if so, another for its
      // value; otherwise it keeps its default.
      if (script.Byte() % 2) request.open = script.Byte() % 2 == 1;
      if (script.Byte() % 2) request.visible = script.Byte() % 2 == 1;
      if (script.Byte() % 2) request.lobbyKeys = std::vector<std::string>{script.Name("k")};
      return request;
    }
    case 8:
      return LoadScene{.scene = script.Byte() % 8 ? script.Name("s") : ""};
    case 9: {
      RemoteCall call{.viewId = script.ViewId(), .method = script.Byte() % 8 ? script.Name("m") : ""};
      // The remainder keeps the cast within the range 0 to kCallTargetCount - 1.
      call.target = static_cast<CallTarget>(script.Byte() % kCallTargetCount);
      call.ranBySender = script.Byte() % 2 == 1;
      for (int count = script.Byte() % 3; count > 0; --count) call.args.push_back(script.AnyValue());
      return call;
    }
    case 10: {
      CreateObject request;
      request.object.viewId = script.ViewId();
      request.object.templateName = script.Name("piece");
      request.object.state.custom = script.Bytes(script.Byte() % 8);
      return request;
    }
    case 11:
      return DestroyObject{.viewId = script.ViewId()};
    case 12:
      return RequestOwnership{.viewId = script.ViewId()};
    case 13: {
      ObjectStates update;
      for (int count = script.Byte() % 3; count > 0; --count)
        update.states.push_back(ObjectState{.viewId = script.ViewId(), .atRest = script.Byte() % 2 == 1});
      return update;
    }
    case 14:
      return Ping{.token = script.Byte()};
    default:
      return Pong{.token = script.Byte()};  // a server message from a client
  }
}

}  // namespace

void RoomServiceInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostConnections = 6;
  Script script(data, size);
  Output output;
  server::RoomService service(output, server::RoomServiceSettings{});
  std::vector<server::ConnectionId> made;
  server::ConnectionId next = 1;
  double now = 0;
  // Zero means that nothing has been opened yet; real ids start at 1. Closed connections stay in
  // `made`, so a pick can return one and the service also gets input for connections that have
  // ended.
  const auto pick = [&]() -> server::ConnectionId { return made.empty() ? 0 : made[script.Byte() % made.size()]; };

  while (!script.Done()) {
    switch (script.Byte() % 8) {
      case 0:
        // Limits the connections made in a whole run, not those open at once, because `made` never
        // shrinks.
        if (made.size() < kMostConnections) {
          made.push_back(next);
          // Must come before Open, so that a message sent from within that call finds the
          // connection open.
          output.open.insert(next);
          service.Open(next++, now, "10.0.0.1");
        }
        break;
      case 1:
        // The peer went away; a connection that the service closed itself is never reported back.
        if (const auto connection = pick(); output.open.erase(connection)) service.Closed(connection, now);
        break;
      case 2:
        // Moves the clock by 0 to 25.5 and never backwards.
        now += script.Byte() / 10.0;
        service.Tick(now);
        break;
      case 3:
        if (const auto connection = pick()) service.Receive(connection, script.Bytes(script.Byte()), now);
        break;
      // Four of the eight remainders, 4 to 7, end up here, so well-formed messages are the most
      // frequent step.
      default:
        if (const auto connection = pick()) service.Receive(connection, Encode(ClientMessage(script)), now);
        break;
    }
    if (service.ConnectionCount() != output.open.size())
      Fault("the service holds " + std::to_string(service.ConnectionCount()) + " connections, and " +
            std::to_string(output.open.size()) + " are open");
  }
}

}  // namespace flickwell::fuzz
