/*
 * Turns a Message into bytes and back: first the number of its type, then its fields in the order
 * that the record's own Fields() lists them. That one list drives both directions, because
 * FieldWriter and FieldReader are called through the same `io` parameter, so each branch in Put
 * needs a matching branch in Get. Failures while reading are not returned field by field: they
 * stay in the WireReader, and Decode asks for them once the record is read. Two tables in the
 * order of the variant tie an alternative's index to its wire number and its name.
 */
#include "protocol/message_codec.h"

#include <type_traits>
#include <utility>

#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace flickwell::protocol {
namespace {

// These traits let Put and Get recognise a list or an optional of any element type, which
// std::is_same_v cannot do.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The `io` that Encode hands to Fields(). Nested records come back through Put, which calls their
// own Fields() with this same writer.
class FieldWriter {
 public:
  explicit FieldWriter(WireWriter& wire) : wire(wire) {}

  // The comma fold runs left to right, so the argument order in Fields() is the byte order on the
  // wire.
  template <class... T>
  void operator()(const T&... fields) {
    (Put(fields), ...);
  }

 private:
  template <class T>
  void Put(const T& field) {
    if constexpr (std::is_same_v<T, bool>) {
      wire.Bool(field);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      wire.Signed(field);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      wire.Unsigned(field);
    } else if constexpr (std::is_same_v<T, float>) {
      wire.Float(field);
    } else if constexpr (std::is_enum_v<T>) {
      wire.Unsigned(static_cast<std::uint32_t>(field));
    } else if constexpr (std::is_same_v<T, std::string>) {
      wire.Blob(field);
    } else if constexpr (std::is_same_v<T, Value>) {
      // The index goes first as the kind that GetValue switches on. Moving an alternative within
      // Value therefore changes the wire format.
      wire.Unsigned(static_cast<std::uint32_t>(field.index()));
      std::visit([&](const auto& alternative) { PutAlternative(alternative); }, field);
    } else if constexpr (std::is_same_v<T, Property>) {
      Put(field.key);
      Put(field.value);
    } else if constexpr (IsVector<T>::value) {
      wire.Unsigned(static_cast<std::uint32_t>(field.size()));
      for (const auto& item : field) Put(item);
    } else if constexpr (IsOptional<T>::value) {
      wire.Bool(field.has_value());
      if (field) Put(*field);
    } else {
      // Whatever is left must be a record with a static Fields(); a field of an unsupported type
      // fails to compile here.
      T::Fields(*this, field);
    }
  }

  // A null is its kind alone, with nothing after it.
  void PutAlternative(std::monostate) {}
  // Blob has no Fields(), so it needs this overload; the template below would send it to Put,
  // which could not compile it.
  void PutAlternative(const Blob& blob) { wire.Blob(blob.bytes); }
  template <class T>
  void PutAlternative(const T& value) {
    Put(value);
  }

  WireWriter& wire;
};

// A list grows past this by itself; reserving more up front would let a short message ask for much memory.
constexpr std::uint32_t kReserveLimit = 64;

// The mirror of FieldWriter: it fills the fields of an existing record in place. After a failure
// the remaining fields keep what they held, so a record is usable only if the reader has not
// failed.
class FieldReader {
 public:
  explicit FieldReader(WireReader& wire) : wire(wire) {}

  template <class... T>
  void operator()(T&... fields) {
    (Get(fields), ...);
  }

 private:
  template <class T>
  void Get(T& field) {
    // The fold above cannot stop halfway, so after a failure each remaining field is skipped here.
    if (wire.Failed()) return;
    if constexpr (std::is_same_v<T, bool>) {
      field = wire.Bool();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      field = wire.Signed();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      field = wire.Unsigned();
    } else if constexpr (std::is_same_v<T, float>) {
      field = wire.Float();
    } else if constexpr (std::is_same_v<T, CallTarget>) {
      const std::uint32_t raw = wire.Unsigned();
      // The range is checked on the full 32 bits, before the cast. CallTarget is one byte wide, so
      // a raw 256 would otherwise turn into 0 and pass as All.
      if (raw >= kCallTargetCount) wire.Fail("a call target is out of range");
      field = static_cast<CallTarget>(raw < kCallTargetCount ? raw : 0);
    } else if constexpr (std::is_same_v<T, MessageType>) {
      // Not checked against the known types: the number is kept as it came, and MessageName
      // answers "unknown" for one that has no entry.
      field = static_cast<MessageType>(wire.Unsigned());
    } else if constexpr (std::is_same_v<T, std::string>) {
      field = wire.Blob();
    } else if constexpr (std::is_same_v<T, Value>) {
      GetValue(field);
    } else if constexpr (std::is_same_v<T, Property>) {
      Get(field.key);
      Get(field.value);
    } else if constexpr (IsVector<T>::value) {
      const std::uint32_t count = wire.Unsigned();
      // Every item takes at least one byte, so a count beyond what is left is a lie.
      if (count > wire.Remaining()) {
        wire.Fail("a list is longer than the rest of the message");
        return;
      }
      field.clear();
      field.reserve(count < kReserveLimit ? count : kReserveLimit);
      // The item is added before it is read, so a failure can leave a half-filled last item;
      // Decode then discards the whole message.
      for (std::uint32_t i = 0; i < count && !wire.Failed(); ++i) Get(field.emplace_back());
    } else if constexpr (IsOptional<T>::value) {
      if (wire.Bool())
        Get(field.emplace());
      else
        field.reset();
    } else {
      T::Fields(*this, field);
    }
  }

  // The case numbers are the indexes of the alternatives in Value and must follow its order. If
  // reading the kind itself fails, Unsigned() gives 0 and the value becomes null, but the recorded
  // failure still rejects the message.
  void GetValue(Value& value) {
    switch (wire.Unsigned()) {
      case 0:
        value = std::monostate{};
        break;
      case 1:
        value = wire.Bool();
        break;
      case 2:
        value = wire.Signed();
        break;
      case 3:
        value = wire.Float();
        break;
      case 4:
        value = wire.Blob();
        break;
      case 5:
        // Wrapped in Blob so that the value gets index 5; the bare string would become a text,
        // index 4.
        value = Blob{wire.Blob()};
        break;
      default:
        wire.Fail("a value has an unknown kind");
    }
  }

  WireReader& wire;
};

// The wire number of each alternative of Message, in the variant's order.
constexpr MessageType kTypes[] = {
    MessageType::Hello,
    MessageType::SetNickname,
    MessageType::JoinLobby,
    MessageType::LeaveLobby,
    MessageType::CreateRoom,
    MessageType::JoinRoom,
    MessageType::LeaveRoom,
    MessageType::SetRoomProperties,
    MessageType::LoadScene,
    MessageType::RemoteCall,
    MessageType::CreateObject,
    MessageType::DestroyObject,
    MessageType::RequestOwnership,
    MessageType::ObjectStates,
    MessageType::Ping,
    MessageType::Welcome,
    MessageType::JoinedLobby,
    MessageType::LeftLobby,
    MessageType::RoomList,
    MessageType::LobbyStats,
    MessageType::RoomJoined,
    MessageType::RoomLeft,
    MessageType::PlayerJoined,
    MessageType::PlayerLeft,
    MessageType::PlayerChanged,
    MessageType::MasterChanged,
    MessageType::OwnershipChanged,
    MessageType::Pong,
    MessageType::Error,
    MessageType::ChatHello,
    MessageType::ChatSubscribe,
    MessageType::ChatUnsubscribe,
    MessageType::ChatPublish,
    MessageType::ChatSetStatus,
    MessageType::VoiceHello,
    MessageType::VoiceJoin,
    MessageType::VoiceLeave,
    MessageType::VoiceAudio,
    MessageType::VoiceText,
    MessageType::RoomPass,
    MessageType::ChatWelcome,
    MessageType::ChatSubscribed,
    MessageType::ChatMessages,
    MessageType::ChatUserSubscribed,
    MessageType::VoiceWelcome,
    MessageType::VoiceJoined,
    MessageType::VoiceParticipantJoined,
    MessageType::VoiceParticipantLeft,
    MessageType::VoiceAudioFrom,
    MessageType::VoiceTextFrom,
    MessageType::VoiceLeft,
    MessageType::Away,
};
// This compares only the counts. The order has to be kept by hand: a new message goes to the same
// position in Message, kTypes and kNames.
static_assert(std::size(kTypes) == std::variant_size_v<Message>);

constexpr const char* kNames[] = {
    "Hello",
    "SetNickname",
    "JoinLobby",
    "LeaveLobby",
    "CreateRoom",
    "JoinRoom",
    "LeaveRoom",
    "SetRoomProperties",
    "LoadScene",
    "RemoteCall",
    "CreateObject",
    "DestroyObject",
    "RequestOwnership",
    "ObjectStates",
    "Ping",
    "Welcome",
    "JoinedLobby",
    "LeftLobby",
    "RoomList",
    "LobbyStats",
    "RoomJoined",
    "RoomLeft",
    "PlayerJoined",
    "PlayerLeft",
    "PlayerChanged",
    "MasterChanged",
    "OwnershipChanged",
    "Pong",
    "Error",
    "ChatHello",
    "ChatSubscribe",
    "ChatUnsubscribe",
    "ChatPublish",
    "ChatSetStatus",
    "VoiceHello",
    "VoiceJoin",
    "VoiceLeave",
    "VoiceAudio",
    "VoiceText",
    "RoomPass",
    "ChatWelcome",
    "ChatSubscribed",
    "ChatMessages",
    "ChatUserSubscribed",
    "VoiceWelcome",
    "VoiceJoined",
    "VoiceParticipantJoined",
    "VoiceParticipantLeft",
    "VoiceAudioFrom",
    "VoiceTextFrom",
    "VoiceLeft",
    "Away",
};
static_assert(std::size(kNames) == std::size(kTypes));

// Turns a type number known only at run time into a compile-time index. The fold over || compares
// the table entries in turn and stops at the first match, where emplace puts a default record in
// place for Fields() to fill. Number 64, for example, matches kTypes[15], so Welcome is built.
// True means only that the type is known; the fields may still have failed to read.
template <std::size_t... Index>
bool DecodeAlternative(MessageType type, WireReader& wire, Message& message, std::index_sequence<Index...>) {
  FieldReader reader(wire);
  return ((type == kTypes[Index]
               ? (std::variant_alternative_t<Index, Message>::Fields(reader, message.emplace<Index>()), true)
               : false) ||
          ...);
}

}  // namespace

MessageType TypeOf(const Message& message) { return kTypes[message.index()]; }

// Searches the table because the numbers are not indexes: they jump from 26 to 64, and Away,
// number 26, stands last.
const char* MessageName(MessageType type) {
  for (std::size_t i = 0; i < std::size(kTypes); ++i)
    if (kTypes[i] == type) return kNames[i];
  return "unknown";
}

std::string Encode(const Message& message) {
  WireWriter wire;
  wire.Unsigned(static_cast<std::uint32_t>(TypeOf(message)));
  FieldWriter writer(wire);
  std::visit([&](const auto& alternative) { std::decay_t<decltype(alternative)>::Fields(writer, alternative); },
             message);
  return wire.Take();
}

DecodeResult Decode(std::string_view bytes) {
  WireReader wire(bytes);
  const auto type = static_cast<MessageType>(wire.Unsigned());
  // Checked before the lookup, since a failed read gives 0 and would be reported as unknown type
  // 0.
  if (wire.Failed()) return DecodeError{wire.Fault()};
  Message message;
  if (!DecodeAlternative(type, wire, message, std::make_index_sequence<std::variant_size_v<Message>>{}))
    return DecodeError{"unknown message type " + std::to_string(static_cast<std::uint32_t>(type))};
  // Must come before the check for leftover bytes: Fail() throws away the unread rest, so having
  // nothing left does not prove that the message was read.
  if (wire.Failed()) return DecodeError{std::string(MessageName(type)) + ": " + wire.Fault()};
  if (wire.Remaining() != 0) return DecodeError{std::string(MessageName(type)) + ": bytes left over after the message"};
  return message;
}

}  // namespace flickwell::protocol
