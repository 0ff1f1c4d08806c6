/*
 * Builds the bytes of one masked WebSocket frame in the order head, length, mask, payload, for
 * tests that play the client.
 */
#pragma once

#include <cstdint>
#include <string>

namespace flickwell::server {

// A frame as a client sends it: masked, with the shortest length that fits.
inline std::string ClientFrame(std::uint8_t opcode, const std::string& payload, bool final = true) {
  const char mask[4] = {0x5A, 0x13, 0x7F, 0x01};
  std::string frame(1, static_cast<char>((final ? 0x80 : 0) | opcode));
  if (payload.size() < 126) {
    frame += static_cast<char>(0x80 | payload.size());
  } else if (payload.size() <= 0xFFFF) {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size());
  } else {
    frame += static_cast<char>(0x80 | 127);
    // Highest byte first: a length of 70000 is 0x11170, so the eight bytes end in 01 11 70.
    for (int i = 7; i >= 0; --i) frame += static_cast<char>(static_cast<std::uint64_t>(payload.size()) >> (8 * i));
  }
  frame.append(mask, 4);
  // The mask starts over with each frame, as i counts from this payload's first byte.
  for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
  return frame;
}

}  // namespace flickwell::server
