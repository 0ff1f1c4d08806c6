/*
 * Feeds bytes made by ClientFrame to a ClientFrameReader and checks the events that come out, then
 * checks the heads and close payloads the server writes. The reader works on a buffer the caller
 * keeps: each Next looks at the bytes not yet taken and says how many it consumed, and the caller
 * moves on by that much. NeedMore ends a round. The reader carries split messages, faults and
 * closes from one call to the next, so a test that needs a fresh state makes its own reader.
 */
#include "server/websocket_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "websocket_client_frame.h"

namespace flickwell::server {
namespace {

using Kind = ClientEvent::Kind;

struct Seen {
  Kind kind;
  std::string payload;
};

// Everything the reader makes of `bytes`, stopping at the first step that needs more.
std::vector<Seen> ReadAll(ClientFrameReader& reader, std::string& bytes) {
  std::vector<Seen> seen;
  std::size_t taken = 0;
  for (;;) {
    const ClientEvent event = reader.Next(bytes.data() + taken, bytes.size() - taken);
    // Added before the kind is looked at, since NeedMore can consume bytes too: what follows a
    // close is dropped that way.
    taken += event.consumed;
    if (event.kind == Kind::NeedMore) break;
    seen.push_back({event.kind, event.kind == Kind::Fault ? event.fault : std::string(event.payload)});
  }
  bytes.erase(0, taken);
  return seen;
}

TEST(WebSocketFrames, ReadsMessagesWholeOrInPiecesAndAnswersControlFramesBetween) {
  ClientFrameReader reader(1 << 20);
  // Seven frames make five events. The ping arrives before "abcdef", whose pieces lie around it,
  // and the payloads of 300 and 70000 bytes use the two longer length forms.
  const std::string big(70000, 'b');
  std::string bytes = ClientFrame(2, "hello") + ClientFrame(2, "ab", false) + ClientFrame(9, "are you there") +
                      ClientFrame(0, "cd", false) + ClientFrame(0, "ef") + ClientFrame(2, std::string(300, 'm')) +
                      ClientFrame(2, big);
  const auto seen = ReadAll(reader, bytes);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].payload, "hello");
  EXPECT_EQ(seen[1].kind, Kind::Ping);
  EXPECT_EQ(seen[1].payload, "are you there");
  EXPECT_EQ(seen[2].payload, "abcdef");
  EXPECT_EQ(seen[3].payload, std::string(300, 'm'));
  EXPECT_EQ(seen[4].payload, big);
  EXPECT_TRUE(bytes.empty());
}

TEST(WebSocketFrames, AFrameThatHasNotAllArrivedWaitsAndSaysHowMuchItNeeds) {
  ClientFrameReader reader(1 << 16);
  const std::string whole = ClientFrame(2, std::string(200, 'x'));
  // The frame is 2 + 2 + 4 + 200 = 208 bytes long, so the cuts run from 0 to 207. One reader
  // serves them all, as a step that consumes nothing must leave no trace in it.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::string part = whole.substr(0, cut);
    const ClientEvent event = reader.Next(part.data(), part.size());
    ASSERT_EQ(event.kind, Kind::NeedMore) << cut;
    EXPECT_EQ(event.consumed, 0u);
    EXPECT_GT(event.needed, cut);
    EXPECT_LE(event.needed, whole.size());
  }
  std::string bytes = whole;
  EXPECT_EQ(ReadAll(reader, bytes).at(0).payload, std::string(200, 'x'));
}

TEST(WebSocketFrames, BrokenFramingIsAFaultWithItsCloseCode) {
  std::string unmasked = ClientFrame(2, "x");
  unmasked[1] = static_cast<char>(unmasked[1] & 0x7F);
  std::string reserved = ClientFrame(2, "x");
  reserved[0] = static_cast<char>(reserved[0] | 0x40);
  // The frame cut to 4 bytes has its length but no whole mask, so a payload of 101 against the
  // limit of 100 must be refused from the head alone. In pieces, 60 + 41 passes the same limit.
  const struct {
    const char* what;
    std::string bytes;
    std::uint16_t code;
  } cases[] = {
      {"unmasked", unmasked, kCloseProtocolError},
      {"reserved bits", reserved, kCloseProtocolError},
      {"unknown opcode", ClientFrame(3, "x"), kCloseProtocolError},
      {"continuation first", ClientFrame(0, "x"), kCloseProtocolError},
      {"new message inside another", ClientFrame(2, "a", false) + ClientFrame(2, "b"), kCloseProtocolError},
      {"long ping", ClientFrame(9, std::string(126, 'p')), kCloseProtocolError},
      {"split ping", ClientFrame(9, "p", false), kCloseProtocolError},
      {"half a close code", ClientFrame(8, "x"), kCloseProtocolError},
      {"over the limit at once", ClientFrame(2, std::string(101, 'x')).substr(0, 4), kCloseTooBig},
      {"over the limit in pieces", ClientFrame(2, std::string(60, 'x'), false) + ClientFrame(0, std::string(41, 'y')),
       kCloseTooBig},
  };
  for (const auto& c : cases) {
    ClientFrameReader reader(100);
    std::string bytes = c.bytes;
    std::size_t taken = 0;
    ClientEvent event;
    // Goes on only after a whole message. The first piece of a split message is none, so one Next
    // call has to pass over it and reach the fault behind it.
    do {
      event = reader.Next(bytes.data() + taken, bytes.size() - taken);
      taken += event.consumed;
    } while (event.kind == Kind::Message);
    EXPECT_EQ(event.kind, Kind::Fault) << c.what;
    EXPECT_EQ(event.closeCode, c.code) << c.what;
    // Nothing after a fault is read.
    std::string more = ClientFrame(2, "after");
    EXPECT_EQ(reader.Next(more.data(), more.size()).kind, Kind::NeedMore) << c.what;
  }
}

TEST(WebSocketFrames, AClientsCloseEndsTheReading) {
  ClientFrameReader reader(1024);
  // The close code 0x03E8 is 1000, high byte first. "bye" is a literal of its own because its b is
  // a hex digit and would be drawn into the \xE8 escape.
  std::string bytes = ClientFrame(8, std::string("\x03\xE8", 2) + "bye") + ClientFrame(2, "after");
  const auto seen = ReadAll(reader, bytes);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, Kind::Close);
  EXPECT_EQ(seen[0].payload, std::string("\x03\xE8", 2) + "bye");
  EXPECT_TRUE(bytes.empty()) << "what follows a close is let go";
}

TEST(WebSocketFrames, ServerFramesCarryTheShortestLength) {
  // 0x82 is a final binary frame. Up to 125 the length fits the second byte; 0x7E announces two
  // length bytes and 0x7F eight. Heads with zero bytes need an explicit size, as a plain literal
  // would end at the first zero.
  const struct {
    std::size_t payload;
    std::string head;
  } cases[] = {
      {0, std::string("\x82\x00", 2)},
      {125, "\x82\x7D"},
      {126, std::string("\x82\x7E\x00\x7E", 4)},
      {65535, "\x82\x7E\xFF\xFF"},
      {65536, std::string("\x82\x7F\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerFrameHead(Opcode::Binary, c.payload).View(), c.head) << c.payload;
  // The code takes 2 bytes, so 123 of the 200 reason bytes remain.
  EXPECT_EQ(ClosePayload(kClosePolicy, std::string(200, 'r')).size(), 125u) << "a control frame holds 125 bytes";
}

}  // namespace
}  // namespace flickwell::server
