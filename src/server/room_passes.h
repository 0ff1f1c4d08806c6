#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace flickwell::server {

// Who holds a pass: one member of one room, for as long as that member stays in it.
struct RoomMembership {
  std::string room;      // the lobby and the room's full name, joined so that no two rooms share it
  std::string roomName;  // the full name as players see it
  std::string nickname;
};

// The room service gives every member entering a room a pass, and takes it back when the member
// leaves or drops. The chat services let a connection into a room's channels only with a live pass,
// and stamp what it sends with the pass holder's name, so nobody listens in on another room or
// writes under another's name.
class RoomPasses {
 public:
  // A fresh pass that can't be guessed.
  std::string Issue(RoomMembership membership);
  void Revoke(const std::string& pass);
  void Rename(const std::string& pass, const std::string& nickname);
  // Null for a pass that is unknown or spent.
  const RoomMembership* Find(const std::string& pass) const;

  // Told of every pass taken back, after it is gone.
  void OnRevoked(std::function<void(const std::string& pass)> listener) { listeners.push_back(std::move(listener)); }

 private:
  std::map<std::string, RoomMembership> live;
  std::vector<std::function<void(const std::string&)>> listeners;
};

// The key of a room for its passes: the lobby it belongs to and its full name.
std::string RoomKey(const std::string& lobbyKey, const std::string& roomName);

}  // namespace flickwell::server
