/*
 * Checks the message bus, the typed payloads of its messages and the singleton helper. Publish
 * calls the handlers before it returns, so a handler may publish again or destroy a listener in
 * the middle of a delivery. Payloads are read by exact type or through the type tied to a message
 * id; a mismatch gives null when read by hand, and the static_asserts stop the build when the
 * table of ids changes. Bus and singletons are used inside Device::Run and belong to the device
 * that runs.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "legacy/race_messages.h"
#include "match/match_messages.h"
#include "quiz/quiz_messages.h"
#include "shell/rx_msg.h"
#include "shell/singleton.h"

namespace flickwell::shell {
namespace {

// Records a message before also runs, so what the handler publishes in turn stands behind it in
// heard.
struct Listener : Component {
  std::vector<MSG_ID> heard;
  std::function<void(const RXMsg&)> also;
  void Begin() override {
    MessageBus::Subscribe(*this, [this](const RXMsg& message) {
      heard.push_back(message.msgID);
      if (also) also(message);
    });
  }
};

TEST(MessageBus, DeliversAtOnceToEverySubscriberUntilItsObjectGoes) {
  Device device;
  device.Run([] { MessageBus::Publish(RXMsg::Create(nullptr, MSG_ID::QUIZ_OVER)); });  // nobody listens: dropped
  Listener *first = nullptr, *second = nullptr;
  device.Run([&] {
    first = &device.CreateNode("first").Add<Listener>();
    second = &device.CreateNode("second").Add<Listener>();
  });
  // The listeners subscribe in Begin, so a frame has to pass before they are sent anything.
  device.Step(0.016);
  // A handler that destroys the other listener and publishes again while delivery runs.
  first->also = [&](const RXMsg& message) {
    if (message.msgID == MSG_ID::WRONG_ANSWER_DONT_MOVE) {
      device.Destroy(&second->GetNode());
      MessageBus::Publish(RXMsg::Create(first, MSG_ID::QUIZ_OVER));
    }
  };
  device.Run([&] {
    MessageBus::Publish(RXMsg::Create(nullptr, MSG_ID::WRONG_ANSWER_DONT_MOVE, std::u16string(u"Wrong Answer")));
  });
  EXPECT_EQ(first->heard, (std::vector<MSG_ID>{MSG_ID::WRONG_ANSWER_DONT_MOVE, MSG_ID::QUIZ_OVER}));
  // Only the count is checked, as the message published inside the handler may reach this listener
  // before the outer one does.
  EXPECT_EQ(second->heard.size(), 2u);  // destruction waits for the end of the frame
  // The destruction takes effect here, so second must not be used from now on.
  device.Step(0.016);
  first->also = nullptr;
  device.Run([&] { MessageBus::Publish(RXMsg::Create(nullptr, MSG_ID::QUIZ_OVER)); });
  EXPECT_EQ(first->heard.size(), 3u);
}

TEST(RXMsg, CarriesItsPayloadByType) {
  RXMsg message = RXMsg::Create(nullptr, MSG_ID::CC_SEND_DICEFACE_NUMBER, 5);
  ASSERT_NE(message.Data<int>(), nullptr);
  EXPECT_EQ(*message.Data<int>(), 5);
  // The stored type has to match exactly; nothing is converted, and a wrong guess gives null
  // instead of an exception.
  EXPECT_EQ(message.Data<std::u16string>(), nullptr);
  // Ids count from 0 to kMessageIdCount - 1, so an id added at the end has to be named here in
  // place of this one.
  EXPECT_EQ(static_cast<int>(MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME), kMessageIdCount - 1);
}

// What each id carries, as publishers and receivers agree on it at compile time.
template <MSG_ID id, class T>
constexpr bool Carries = std::is_same_v<PayloadOf<id>, T>;
// False for an id without a payload type, where naming PayloadOf directly would stop the build.
template <MSG_ID id>
constexpr bool Declared = requires {
  typename PayloadOf<id>;
};

static_assert(Carries<MSG_ID::ADD_NEW_USER, quiz::User> && Carries<MSG_ID::SET_USER_STATS_ATSTART, quiz::User> &&
              Carries<MSG_ID::SAVE_STATS_OFFLINE, quiz::User> &&
              Carries<MSG_ID::SEND_ADDED_USER_FINAL_DATA, quiz::User> && Carries<MSG_ID::CC_ADD_NEW_USER, quiz::User>);
static_assert(Carries<MSG_ID::SEND_SELECTED_QUESTION_DETAILS, quiz::QuestionRecvFormat>);
static_assert(Carries<MSG_ID::REGSTRATN_SUCCESS, bool> && Carries<MSG_ID::WRONG_ANSWER_DONT_MOVE, Text> &&
              Carries<MSG_ID::CC_SEND_DICEFACE_NUMBER, int>);
static_assert(Carries<MSG_ID::CC_SEND_GAMEOVER_MESSAGE, match::WinPlayerData> &&
              Carries<MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME, match::PlayerLeftData>);
static_assert(Carries<MSG_ID::CC_SEND_UPDATE_TURN_WAIT, legacy::PlayerPinsData> &&
              Carries<MSG_ID::CC_RECEIVE_UPDATE_TURN_WAIT, legacy::PlayerPinsData> &&
              Carries<MSG_ID::CC_SEND_MESSAGE_TO_KILL, legacy::KillPinData> &&
              Carries<MSG_ID::CC_RECEIVE_MESSAGE_TO_GET_KILLED, legacy::KillPinData> &&
              Carries<MSG_ID::CC_SEND_MESSAGE_TO_MOVE_PIN_ONOTHERS_DEVICES, legacy::PlayerMove>);
// NoPayload is a declared type: such an id can be made by Create without a value, unlike an id
// that has no payload type.
static_assert(Carries<MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER, NoPayload> &&
              Carries<MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS, NoPayload> &&
              Carries<MSG_ID::APPROVAL_GRANTED_TO_START_PLAYING, NoPayload>);
// Values that carry no traffic are declared only.
static_assert(Declared<MSG_ID::CC_SEND_DICEFACE_NUMBER> && !Declared<MSG_ID::QUIZ_OVER> &&
              !Declared<MSG_ID::RESERVED_28> && !Declared<MSG_ID::CC_RECEIVE_OPPONENT_DICEFACE_NUMBER>);

TEST(RXMsg, AMessageOfAnIdCarriesWhatTheIdCarries) {
  const RXMsg face = RXMsg::Create<MSG_ID::CC_SEND_DICEFACE_NUMBER>(nullptr, 5);
  ASSERT_NE(face.DataOf<MSG_ID::CC_SEND_DICEFACE_NUMBER>(), nullptr);
  EXPECT_EQ(*face.DataOf<MSG_ID::CC_SEND_DICEFACE_NUMBER>(), 5);
  // The stored 5 is an int and this id carries a bool, so the read gives null and not true.
  EXPECT_EQ(face.DataOf<MSG_ID::REGSTRATN_SUCCESS>(), nullptr) << "read as another id";
  const RXMsg timer = RXMsg::Create<MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER>(nullptr);
  EXPECT_FALSE(timer.data.has_value());
  // A message made the old way with something else in it reads as none.
  const RXMsg wrong = RXMsg::Create(nullptr, MSG_ID::CC_SEND_GAMEOVER_MESSAGE, std::string("over"));
  EXPECT_EQ(wrong.DataOf<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>(), nullptr);
  match::WinPlayerData finished;
  finished.winnnerID = 2;
  const RXMsg over = RXMsg::Create<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>(nullptr, finished);
  ASSERT_NE(over.Data<match::WinPlayerData>(), nullptr) << "the payload is the record itself";
  EXPECT_EQ(over.DataOf<MSG_ID::CC_SEND_GAMEOVER_MESSAGE>()->winnnerID, 2);
}

// kTypeName supplies the first part of the name that a made node gets, "GameManagerLike
// (Singleton)".
struct GameManagerLike : Singleton<GameManagerLike> {
  static constexpr const char* kTypeName = "GameManagerLike";
};

TEST(Singleton, MakesOneKeptObjectOrTakesTheSceneOne) {
  Device device;
  device.Run([&] {
    GameManagerLike* made = GameManagerLike::Instance();
    EXPECT_EQ(GameManagerLike::Instance(), made);
    EXPECT_EQ(made->GetNode().name, "GameManagerLike (Singleton)");
    EXPECT_TRUE(made->GetNode().IsKept());
  });
  // A second device has its own instance: the object made in the first is not returned here, and
  // the one placed in the scene is taken without being marked as kept.
  Device other({.name = "other"});
  LogCapture log;
  other.Run([&] {
    auto& placed = other.CreateNode("GameManager").Add<GameManagerLike>();
    EXPECT_EQ(GameManagerLike::Instance(), &placed);
    EXPECT_EQ(GameManagerLike::Instance(), &placed);
    EXPECT_FALSE(placed.GetNode().IsKept());
  });
  // Instance was called twice but the message is logged once, so only the call that finds the
  // placed object reports it.
  EXPECT_EQ(log.Messages(LogLevel::Error, "other"), std::vector<std::string>{"Existing!"});
}

}  // namespace
}  // namespace flickwell::shell
