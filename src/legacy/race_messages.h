/*
 * Ties five race message ids to the records they carry, so that creating and reading a message
 * agree on its type. A capture or a hand-over uses the same record for sending and receiving.
 */
#pragma once

// The bus messages that carry the dice race's records.
#include "legacy/race_records.h"
#include "shell/rx_msg.h"

namespace flickwell::shell {

template <>
struct Payload<MSG_ID::CC_SEND_UPDATE_TURN_WAIT> {
  using type = legacy::PlayerPinsData;
};
template <>
struct Payload<MSG_ID::CC_RECEIVE_UPDATE_TURN_WAIT> {
  using type = legacy::PlayerPinsData;
};
template <>
struct Payload<MSG_ID::CC_SEND_MESSAGE_TO_KILL> {
  using type = legacy::KillPinData;
};
template <>
struct Payload<MSG_ID::CC_RECEIVE_MESSAGE_TO_GET_KILLED> {
  using type = legacy::KillPinData;
};
template <>
struct Payload<MSG_ID::CC_SEND_MESSAGE_TO_MOVE_PIN_ONOTHERS_DEVICES> {
  using type = legacy::PlayerMove;
};

}  // namespace flickwell::shell
