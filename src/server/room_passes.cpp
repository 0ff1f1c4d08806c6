/*
 * Keeps the live passes in a map from pass to membership. Issue adds an entry, Rename changes it
 * in place, and Revoke erases it before it runs the listeners, so that a listener calling Find
 * already gets null.
 */
#include "server/room_passes.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace flickwell::server {
namespace {

constexpr int kPassBytes = 16;

}  // namespace

std::string RoomPasses::Issue(RoomMembership membership) {
  unsigned char bytes[kPassBytes];
  if (RAND_bytes(bytes, kPassBytes) != 1) throw std::runtime_error("no random bytes for a room pass");
  static const char kHex[] = "0123456789abcdef";
  std::string pass;
  // Two digits a byte, high half first: 0xA7 adds "a7", and 16 bytes make a pass of 32 characters.
  for (unsigned char byte : bytes) {
    pass += kHex[byte >> 4];
    pass += kHex[byte & 15];
  }
  live[pass] = std::move(membership);
  return pass;
}

void RoomPasses::Revoke(const std::string& pass) {
  if (!live.erase(pass)) return;
  // Copied: a listener may add listeners of its own.
  const auto told = listeners;
  for (const auto& listener : told) listener(pass);
}

void RoomPasses::Rename(const std::string& pass, const std::string& nickname) {
  if (const auto found = live.find(pass); found != live.end()) found->second.nickname = nickname;
}

const RoomMembership* RoomPasses::Find(const std::string& pass) const {
  const auto found = live.find(pass);
  // The pointer leads into the map: it shows later renames and dangles once the pass is revoked.
  return found == live.end() ? nullptr : &found->second;
}

std::string RoomKey(const std::string& lobbyKey, const std::string& roomName) { return lobbyKey + '\0' + roomName; }

}  // namespace flickwell::server
