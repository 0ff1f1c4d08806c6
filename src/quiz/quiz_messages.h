#pragma once

// The bus messages that carry the quiz's records.
#include "quiz/learning_records.h"
#include "quiz/question_recv_format.h"
#include "shell/rx_msg.h"

namespace flickwell::shell {

template <>
struct Payload<MSG_ID::ADD_NEW_USER> {
  using type = quiz::User;  // a stored learning record, read back
};
template <>
struct Payload<MSG_ID::SET_USER_STATS_ATSTART> {
  using type = quiz::User;  // the stand-alone registration screen's record
};
template <>
struct Payload<MSG_ID::SAVE_STATS_OFFLINE> {
  using type = quiz::User;  // to be kept as a pending file
};
template <>
struct Payload<MSG_ID::SEND_ADDED_USER_FINAL_DATA> {
  using type = quiz::User;  // the local player's final learning record, for the master
};
template <>
struct Payload<MSG_ID::CC_ADD_NEW_USER> {
  using type = quiz::User;  // the lobby's registration form
};
template <>
struct Payload<MSG_ID::SEND_SELECTED_QUESTION_DETAILS> {
  using type = quiz::QuestionRecvFormat;  // the question that the dice race asks for
};

}  // namespace flickwell::shell
