#pragma once

#include <cstdint>

namespace flickwell::protocol {

// Codes of refusals. The lobby shows its own room-full text for RoomFull.
enum class ErrorCode : std::int32_t {
  RoomFull = 32765,
  RoomClosed = 32764,
  RoomNotFound = 32760,
  RoomExists = 32761,
  InvalidRequest = 32750,  // a value out of range, or a request that the current state does not allow
  NotInRoom = 32751,
  NotMaster = 32752,
  NotOwner = 32753,
  UnknownObject = 32754,
  WrongProtocol = 32755,
  NotAMember = 32756,  // the room pass is unknown, spent, or not for that channel or name
};

}  // namespace flickwell::protocol
