#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace flickwell::server {

// The WebSocket framing of a connection after its handshake, as bytes: the host reads and writes
// frames itself, so that it can take in every frame that has arrived with one read and send every
// frame that is queued with one write.

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes that the server sends.
constexpr std::uint16_t kClosePolicy = 1008;
constexpr std::uint16_t kCloseProtocolError = 1002;
constexpr std::uint16_t kCloseTooBig = 1009;

// The head of one frame from the server: final, unmasked, with its length.
struct FrameHead {
  char bytes[10];
  std::uint8_t size = 0;
  std::string_view View() const { return {bytes, size}; }
};
FrameHead ServerFrameHead(Opcode opcode, std::size_t payloadBytes);

// The payload of a close frame: the code, then as much of the reason as a control frame holds.
std::string ClosePayload(std::uint16_t code, std::string_view reason);

// What a client's bytes amount to, one step at a time.
struct ClientEvent {
  enum class Kind {
    NeedMore,  // the next frame has not all arrived: `needed` bytes after `consumed` hold it
    Message,   // a whole data message, in `payload`
    Ping,      // answer with a pong of `payload`
    Pong,
    Close,  // the client closes; `payload` holds its code and reason
    Fault,  // broken framing: close with `closeCode`, for the reason in `fault`
  };
  Kind kind = Kind::NeedMore;
  std::size_t consumed = 0;  // bytes of the input used up by this step
  std::size_t needed = 0;
  bool text = false;  // of a Message
  std::string_view payload;
  std::uint16_t closeCode = 0;
  const char* fault = "";
};

// Reads the frames that a client sends: masked, without extensions, control frames short and
// whole, a message in one frame or in fragments, at most `maxMessageBytes` in all. After a Fault or
// a Close it reads nothing more.
class ClientFrameReader {
 public:
  explicit ClientFrameReader(std::size_t maxMessageBytes) : maxMessageBytes(maxMessageBytes) {}

  // Unmasks frames in place and takes the fragments of a message as they come. A payload stays
  // valid until the next call, as long as the bytes it lies in are kept; a message that came in one
  // frame is not copied.
  ClientEvent Next(char* bytes, std::size_t size);

 private:
  ClientEvent Fail(std::uint16_t code, const char* why);

  std::size_t maxMessageBytes;
  std::string fragments;      // the message so far, while it comes in pieces
  std::string lastAssembled;  // the last message made of pieces, until the next step
  bool inMessage = false;
  bool fragmentsText = false;
  bool ended = false;
};

}  // namespace flickwell::server
