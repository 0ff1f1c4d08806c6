#pragma once

#include <any>
#include <string>
#include <type_traits>

#include "platform/scene.h"
#include "platform/text.h"

namespace flickwell::shell {

// What a message on the app bus is about. The numbers never leave the device.
enum class MSG_ID {
  ADD_NEW_USER = 0,
  RESPONSE_USER_DETAILS_ADDED = 1,
  CHECK_SCANNED_DATA = 2,
  SEND_SELECTED_QUESTION_DETAILS = 3,
  SET_USER_STATS_ATSTART = 4,
  START_SCANNING = 5,
  SAVE_USER_DETAILS_IN_FILE = 6,
  REGSTRATN_SUCCESS = 7,
  UPDATE_STATS = 8,
  QUIZ_OVER = 9,
  BONUS_GAME_OVER = 10,
  REQUEST_STATS = 11,
  SAVE_STATS_OFFLINE = 12,
  POST_DATA_TO_REMOTE_SERVER = 13,
  SEND_DATA_CLIENT_LOCAL_FOR_UPDATING_ANIMSTYLE = 14,
  RECEIVE_DATA_CLIENT_LOCAL_FOR_UPDATING_ANIMSTYLE = 15,
  RECEIVE_DATA_SERVER_LOCAL_FOR_UPDATING_ANIMSTYLE = 16,
  RESPONSE_DATA_LOCAL_SERVER_FOR_UPDATING_ANIMSTYLE = 17,
  USER_DISCONNECTED = 18,
  SEND_ADDED_USER_FINAL_DATA = 19,
  REQUEST_TO_ADD_PLAYER_VELK_ON_REGISTRATION = 20,
  REQUEST_TO_REMOVE_PLAYER_IN_ANIMATION_CLIENT = 21,
  APPROVAL_TO_START_PLAYING = 22,
  APPROVAL_GRANTED_TO_START_PLAYING = 23,
  RESTART_CLIENTS = 24,
  REQUEST_PING = 25,
  RESPONSE_PING = 26,
  REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT = 27,
  RESERVED_28 = 28,  // kept free so that the numbers after it stay where they are
  RESERVED_29 = 29,
  UPDATE_LOCAL_USER_DATA_AFTER_QUESTION = 30,
  WRONG_ANSWER_DONT_MOVE = 31,
  START_LUDO_GAME = 32,
  CC_ADD_NEW_USER = 33,
  CC_START_QUIZ = 34,
  CC_LOAD_LUDO_GAME = 35,
  CC_SEND_UPDATE_TURN_WAIT = 36,
  CC_RECEIVE_UPDATE_TURN_WAIT = 37,
  CC_SEND_MESSAGE_TO_KILL = 38,
  CC_RECEIVE_MESSAGE_TO_GET_KILLED = 39,
  CC_SEND_GAMEOVER_MESSAGE = 40,
  CC_RECEIVE_GAMEOVER_MESSAGE = 41,
  CC_SEND_MESSAGE_TO_MOVE_PIN_ONOTHERS_DEVICES = 42,
  CC_SEND_MESSAGE_ABOUT_GAME_STATUS = 43,
  CC_SEND_USER_ANSWERING_A_QUESTION_STATUS = 44,
  CC_RECEIVE_OPPONENT_ANSWERING_A_QUESTION_STATUS = 45,
  CC_SEND_DICEFACE_NUMBER = 46,
  CC_RECEIVE_OPPONENT_DICEFACE_NUMBER = 47,
  CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER = 48,
  CC_SEND_MESSAGE_FOR_LEAVINGGAME = 49,
};
constexpr int kMessageIdCount = 50;

// What a message of each id carries, known at compile time: `PayloadOf<MSG_ID::...>`. The ids that carry
// nothing, a flag, a number or a text are declared here; an id that carries a record is declared beside
// its record (`quiz/learning_records.h`, `quiz/question_recv_format.h`, `match/match_records.h`,
// `legacy/race_records.h`), so that each folder names only its own records. An id that no one
// publishes or receives is not declared, and a message of it can't be made or read.
struct NoPayload {};
template <MSG_ID id>
struct Payload;
template <MSG_ID id>
using PayloadOf = typename Payload<id>::type;

template <>
struct Payload<MSG_ID::REGSTRATN_SUCCESS> {
  using type = bool;
};
template <>
struct Payload<MSG_ID::WRONG_ANSWER_DONT_MOVE> {
  using type = Text;  // "Wrong Answer"
};
template <>
struct Payload<MSG_ID::CC_SEND_DICEFACE_NUMBER> {
  using type = int;  // the die's face
};
#define FLICKWELL_NO_PAYLOAD(id) \
  template <>                    \
  struct Payload<MSG_ID::id> {   \
    using type = NoPayload;      \
  }
FLICKWELL_NO_PAYLOAD(APPROVAL_GRANTED_TO_START_PLAYING);
FLICKWELL_NO_PAYLOAD(REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT);
FLICKWELL_NO_PAYLOAD(CC_LOAD_LUDO_GAME);
FLICKWELL_NO_PAYLOAD(CC_RECEIVE_GAMEOVER_MESSAGE);
FLICKWELL_NO_PAYLOAD(CC_SEND_USER_ANSWERING_A_QUESTION_STATUS);
FLICKWELL_NO_PAYLOAD(CC_RECEIVE_OPPONENT_ANSWERING_A_QUESTION_STATUS);
FLICKWELL_NO_PAYLOAD(CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER);
#undef FLICKWELL_NO_PAYLOAD

// One message of the app bus. `data` holds a record, a text, a boxed number or flag, or nothing.
struct RXMsg {
  Ref<Component> sender;
  MSG_ID msgID = MSG_ID::ADD_NEW_USER;
  std::any data;
  std::string command;  // no publisher sets it; kept for the record's shape

  RXMsg() = default;
  RXMsg(const Component* sender, MSG_ID id, std::any data) : sender(Of(sender)), msgID(id), data(std::move(data)) {}
  RXMsg(const Component* sender, MSG_ID id) : sender(Of(sender)), msgID(id) {}
  RXMsg(const Component* sender, MSG_ID id, std::string command, std::any data)
      : sender(Of(sender)), msgID(id), data(std::move(data)), command(std::move(command)) {}
  RXMsg(MSG_ID id, std::string command) : msgID(id), command(std::move(command)) {}
  explicit RXMsg(MSG_ID id) : msgID(id) {}
  RXMsg(MSG_ID id, std::any data) : msgID(id), data(std::move(data)) {}

  static RXMsg Create(const Component* sender, MSG_ID id, std::any data) { return {sender, id, std::move(data)}; }
  static RXMsg Create(const Component* sender, MSG_ID id) { return {sender, id}; }
  static RXMsg Create(const Component* sender, MSG_ID id, std::string command, std::any data) {
    return {sender, id, std::move(command), std::move(data)};
  }
  static RXMsg Create(MSG_ID id, std::string command) { return {id, std::move(command)}; }
  static RXMsg Create(MSG_ID id) { return RXMsg(id); }
  static RXMsg Create(MSG_ID id, std::any data) { return {id, std::move(data)}; }

  // A message of `id` with the payload that the id carries, or with none for an id that carries none.
  template <MSG_ID id>
  static RXMsg Create(const Component* sender, PayloadOf<id> data) {
    static_assert(!std::is_same_v<PayloadOf<id>, NoPayload>, "this message carries nothing");
    return {sender, id, std::any(std::move(data))};
  }
  template <MSG_ID id>
  static RXMsg Create(const Component* sender) {
    static_assert(std::is_same_v<PayloadOf<id>, NoPayload>, "this message carries a payload");
    return {sender, id};
  }

  // The payload of a message of `id`: null when the message is of another id, or does not hold what the id
  // carries.
  template <MSG_ID id>
  const PayloadOf<id>* DataOf() const {
    static_assert(!std::is_same_v<PayloadOf<id>, NoPayload>, "this message carries nothing");
    return msgID == id ? std::any_cast<PayloadOf<id>>(&data) : nullptr;
  }

  // The payload as T, or null when it holds something else.
  template <class T>
  const T* Data() const {
    return std::any_cast<T>(&data);
  }

 private:
  static Ref<Component> Of(const Component* component) { return component ? component->Self() : Ref<Component>(); }
};

// The app-wide bus of one device: delivery is immediate, in order, to every current subscriber.
class MessageBus {
 public:
  static void Publish(const RXMsg& message);
  // The subscription ends with `owner`.
  static void Subscribe(const Component& owner, std::function<void(const RXMsg&)> handler);
};

}  // namespace flickwell::shell
