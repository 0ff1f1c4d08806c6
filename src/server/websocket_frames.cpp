/*
 * Writes the heads of server frames and takes apart the masked frames of a client. The reader is
 * given the bytes received so far and returns one event per call; the caller passes the bytes
 * after `consumed` next time, and brings at least `needed` bytes when asked for more. Fragments
 * are gathered between calls, so a message may span many of them. After a fault or a close the
 * reader swallows all further input.
 */
#include "server/websocket_frames.h"

#include <algorithm>

namespace flickwell::server {
namespace {

constexpr std::uint8_t kFinal = 0x80;
constexpr std::uint8_t kReserved = 0x70;
constexpr std::uint8_t kOpcodeBits = 0x0F;
constexpr std::uint8_t kMasked = 0x80;
constexpr std::uint8_t kLengthBits = 0x7F;
constexpr std::uint8_t kLength16 = 126;
constexpr std::uint8_t kLength64 = 127;
constexpr std::size_t kMaskBytes = 4;
constexpr std::size_t kMaxControlPayload = 125;

bool IsControl(std::uint8_t opcode) { return opcode >= 8; }

bool IsKnown(std::uint8_t opcode) { return opcode <= 2 || (opcode >= 8 && opcode <= 10); }

}  // namespace

FrameHead ServerFrameHead(Opcode opcode, std::size_t payloadBytes) {
  FrameHead head;
  head.bytes[0] = static_cast<char>(kFinal | static_cast<std::uint8_t>(opcode));
  if (payloadBytes < kLength16) {
    head.bytes[1] = static_cast<char>(payloadBytes);
    head.size = 2;
  } else if (payloadBytes <= 0xFFFF) {
    head.bytes[1] = static_cast<char>(kLength16);
    // Lengths go out high byte first: 300 is 0x012C, so the marker 126 is followed by 0x01 and
    // 0x2C.
    head.bytes[2] = static_cast<char>(payloadBytes >> 8);
    head.bytes[3] = static_cast<char>(payloadBytes);
    head.size = 4;
  } else {
    head.bytes[1] = static_cast<char>(kLength64);
    for (int i = 0; i < 8; ++i)
      head.bytes[2 + i] = static_cast<char>(static_cast<std::uint64_t>(payloadBytes) >> (56 - 8 * i));
    head.size = 10;
  }
  return head;
}

std::string ClosePayload(std::uint16_t code, std::string_view reason) {
  std::string payload{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  payload.append(reason.substr(0, kMaxControlPayload - payload.size()));
  return payload;
}

ClientEvent ClientFrameReader::Fail(std::uint16_t code, const char* why) {
  ended = true;
  fragments = std::string();
  ClientEvent event{.kind = ClientEvent::Kind::Fault};
  event.closeCode = code;
  event.fault = why;
  return event;
}

ClientEvent ClientFrameReader::Next(char* bytes, std::size_t size) {
  // Swapping with an empty string frees the memory, which clear would not promise; an assembled
  // payload handed out by the call before ends here.
  if (!lastAssembled.empty()) std::string().swap(lastAssembled);
  if (ended) return {.consumed = size};
  // Fragments are taken in as they come; a step ends at a frame that is more than a fragment.
  std::size_t used = 0;
  for (;;) {
    char* frame = bytes + used;
    const std::size_t left = size - used;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(frame);
    if (left < 2) return {.consumed = used, .needed = 2};
    const std::uint8_t opcode = raw[0] & kOpcodeBits;
    const bool final = (raw[0] & kFinal) != 0;
    if (raw[0] & kReserved) return Fail(kCloseProtocolError, "a frame with reserved bits set");
    if (!IsKnown(opcode)) return Fail(kCloseProtocolError, "a frame of an unknown kind");
    if (!(raw[1] & kMasked)) return Fail(kCloseProtocolError, "an unmasked frame");
    if (IsControl(opcode) && (!final || (raw[1] & kLengthBits) > kMaxControlPayload))
      return Fail(kCloseProtocolError, "a control frame that is split or too long");

    std::size_t headBytes = 2;
    std::uint64_t length = raw[1] & kLengthBits;
    if (length == kLength16) {
      headBytes += 2;
      if (left < headBytes) return {.consumed = used, .needed = headBytes};
      length = static_cast<std::uint64_t>(raw[2]) << 8 | raw[3];
    } else if (length == kLength64) {
      headBytes += 8;
      if (left < headBytes) return {.consumed = used, .needed = headBytes};
      length = 0;
      for (int i = 0; i < 8; ++i) length = length << 8 | raw[2 + i];
    }
    // Checked before the payload comes in, so that nobody buffers what would be refused.
    if (!IsControl(opcode)) {
      // A continuation is due exactly while a message is open: one without a start fails, and so
      // does a new text or binary frame in the middle.
      if ((opcode == 0) != inMessage) return Fail(kCloseProtocolError, "a fragment out of order");
      // Written as a subtraction because a 64-bit length plus the stored size could wrap; this
      // same check keeps the stored size within the limit. With a limit of 1000 and 600 bytes
      // stored, 400 more pass and 401 fail.
      if (length > maxMessageBytes - fragments.size()) return Fail(kCloseTooBig, "a message over the limit");
    }
    const std::size_t frameBytes = headBytes + kMaskBytes + static_cast<std::size_t>(length);
    // Unmasking waits for the whole frame: a partial one is passed in again, and a second XOR
    // would mask it anew.
    if (left < frameBytes) return {.consumed = used, .needed = frameBytes};

    const char* mask = frame + headBytes;
    char* payload = frame + headBytes + kMaskBytes;
    for (std::size_t i = 0; i < length; ++i) payload[i] ^= mask[i % kMaskBytes];
    used += frameBytes;
    ClientEvent event{.consumed = used, .payload = std::string_view(payload, static_cast<std::size_t>(length))};

    // Control frames may come between fragments; a ping or pong returns without touching the open
    // message, which goes on at the next call.
    switch (static_cast<Opcode>(opcode)) {
      case Opcode::Ping:
        event.kind = ClientEvent::Kind::Ping;
        return event;
      case Opcode::Pong:
        event.kind = ClientEvent::Kind::Pong;
        return event;
      case Opcode::Close:
        if (event.payload.size() == 1) return Fail(kCloseProtocolError, "a close frame with half a code");
        ended = true;
        event.kind = ClientEvent::Kind::Close;
        return event;
      default:
        break;
    }
    event.kind = ClientEvent::Kind::Message;
    if (final && !inMessage) {
      event.text = opcode == static_cast<std::uint8_t>(Opcode::Text);
      return event;
    }
    // Kept from the first fragment, since continuations carry opcode 0.
    if (!inMessage) fragmentsText = opcode == static_cast<std::uint8_t>(Opcode::Text);
    inMessage = !final;
    fragments.append(event.payload);
    if (inMessage) continue;
    // The assembled message is handed out now and let go at the next step.
    lastAssembled.swap(fragments);
    // `lastAssembled` was emptied at the start of the call, so the swap leaves `fragments` empty
    // for the next message. The payload still showed the last fragment alone and now shows the
    // whole.
    event.payload = lastAssembled;
    event.text = fragmentsText;
    return event;
  }
}

}  // namespace flickwell::server
