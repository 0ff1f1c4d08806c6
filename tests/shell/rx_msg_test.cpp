#include <gtest/gtest.h>

#include "shell/rx_msg.h"
#include "shell/singleton.h"

namespace flickwell::shell {
namespace {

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
  EXPECT_EQ(second->heard.size(), 2u);  // destruction waits for the end of the frame
  device.Step(0.016);
  first->also = nullptr;
  device.Run([&] { MessageBus::Publish(RXMsg::Create(nullptr, MSG_ID::QUIZ_OVER)); });
  EXPECT_EQ(first->heard.size(), 3u);
}

TEST(RXMsg, CarriesItsPayloadByType) {
  RXMsg message = RXMsg::Create(nullptr, MSG_ID::CC_SEND_DICEFACE_NUMBER, 5);
  ASSERT_NE(message.Data<int>(), nullptr);
  EXPECT_EQ(*message.Data<int>(), 5);
  EXPECT_EQ(message.Data<std::u16string>(), nullptr);
  EXPECT_EQ(static_cast<int>(MSG_ID::CC_SEND_MESSAGE_FOR_LEAVINGGAME), kMessageIdCount - 1);
}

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
  Device other({.name = "other"});
  LogCapture log;
  other.Run([&] {
    auto& placed = other.CreateNode("GameManager").Add<GameManagerLike>();
    EXPECT_EQ(GameManagerLike::Instance(), &placed);
    EXPECT_EQ(GameManagerLike::Instance(), &placed);
    EXPECT_FALSE(placed.GetNode().IsKept());
  });
  EXPECT_EQ(log.Messages(LogLevel::Error, "other"), std::vector<std::string>{"Existing!"});
}

}  // namespace
}  // namespace flickwell::shell
