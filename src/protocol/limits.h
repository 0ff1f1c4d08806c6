#pragma once

#include <cstddef>
#include <cstdint>

namespace flickwell::protocol {

// Raised whenever a message changes meaning; the server refuses a hello of another version.
constexpr std::uint32_t kProtocolVersion = 1;

// A client's message never needs more; the server closes a connection that sends a larger one.
constexpr std::size_t kMaxClientMessageBytes = 64 * 1024;
// What the server sends is larger at most when a room's state or the room list is told whole.
constexpr std::size_t kMaxServerMessageBytes = 1024 * 1024;

constexpr int kMinPlayersPerRoom = 1;
constexpr int kMaxPlayersPerRoom = 45;

constexpr std::size_t kMaxNameBytes = 256;     // room names, nicknames, user ids, app ids, versions
constexpr std::size_t kMaxMethodBytes = 128;   // names of remote calls, scenes and templates
constexpr std::size_t kMaxPropertyCount = 64;  // per room
// What a room's properties may weigh together (keys and values), and those that it lists in the lobby.
// The game's rooms list four short ones (the game, the name, an id and the campaign) and hold a few more;
// every lobby watcher gets the listed ones of every room, so they stay small.
constexpr std::size_t kMaxPropertyBytesPerRoom = 16 * 1024;
constexpr std::size_t kMaxListedBytesPerRoom = 2 * 1024;
constexpr std::size_t kMaxObjectStateBytes = 1024;
constexpr std::size_t kMaxObjectsPerRoom = 512;
// No game's world reaches this far, nor turns or moves this fast (in its units, radians and per second):
// the server drops a state with a pose or speed beyond it, whose arithmetic could overflow on the others.
constexpr float kMaxObjectStateValue = 1e6f;

constexpr std::size_t kMaxChatLineBytes = 2048;  // one line of either chat
// The largest frame the speech codec makes; 20 ms at the rate used are about 80 bytes.
constexpr std::size_t kMaxVoiceFrameBytes = 1275;

// View ids of objects that every scene holds are below this; a created object's id is
// actor * kViewIdsPerActor + n with n from 1 to kViewIdsPerActor - 1, so a creator needs no round trip.
constexpr std::int32_t kViewIdsPerActor = 1000;

// A client that sends nothing (not even a ping) for this long is dropped; clients ping well within it.
constexpr double kSilenceLimitSeconds = 12.0;
constexpr double kPingIntervalSeconds = 4.0;
// A client that said it is going away (a page in the background) is kept through this much silence at most.
constexpr double kMaxAwaySeconds = 120.0;

}  // namespace flickwell::protocol
