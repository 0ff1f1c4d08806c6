#pragma once

// The bus messages that carry the match's records.
#include "match/match_records.h"
#include "shell/rx_msg.h"

namespace flickwell::shell {

template <>
struct Payload<MSG_ID::CC_SEND_GAMEOVER_MESSAGE> {
  using type = match::WinPlayerData;  // this device's end of game, for the master
};
template <>
struct Payload<MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME> {
  using type = match::PlayerLeftData;  // the leave button's notice
};

}  // namespace flickwell::shell
