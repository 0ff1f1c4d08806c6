// The master's side of the end of a match, between devices in one room: finishers and final records that
// come twice (as they do to a new master) count once, and the report waits for everyone still there.

#include <gtest/gtest.h>

#include "match/client_manager.h"
#include "match/server_manager.h"
#include "platform/rooms.h"
#include "shell/rx_msg.h"
#include "support/simulated_devices.h"

namespace flickwell::match {
namespace {

using shell::MSG_ID;

class EndOfMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    devices = std::make_unique<support::SimulatedDevices>(3, 9);
    devices->Play(1);
    for (int player = 0; player < 3; ++player)
      devices->On(player, [player] { RoomLink::Client().SetNickname(Name(player)); });
    devices->On(0, [] { RoomLink::Client().CreateRoom("Flickwell_end", RoomOptions{.maxPlayers = 3}); });
    devices->Play(0.5);
    for (int player = 1; player < 3; ++player) {
      devices->On(player, [] { RoomLink::Client().JoinRoom("Flickwell_end"); });
      devices->Play(0.5);
    }
  }
  static std::string Name(int player) { return "P" + std::to_string(player + 1) + "_u" + std::to_string(player); }
  void Finish(int player) {
    devices->On(player, [player] {
      shell::MessageBus::Publish(
          shell::RXMsg::Create(MSG_ID::CC_SEND_GAMEOVER_MESSAGE, WinPlayerData{player + 1, Name(player), false, 10}));
    });
  }
  void SendRecord(int player) {
    devices->On(player, [player] {
      quiz::User record;
      record.username = ToText(Name(player));
      shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::SEND_ADDED_USER_FINAL_DATA, record));
    });
  }
  FinishPlayerData List(int player) {
    return devices->On(player, [] { return ClientManager::Instance->winPlayerFinishList; });
  }
  size_t Records() {
    return devices->On(0, [] { return ServerManager::Instance->AllUsersDataList.size(); });
  }
  bool Posted() { return devices->Find(0, "PostReportData") != nullptr; }

  std::unique_ptr<support::SimulatedDevices> devices;
};

TEST_F(EndOfMatch, TwiceToldCountsOnceAndTheReportWaitsForEveryoneStillThere) {
  Finish(1);
  Finish(1);
  devices->Play(0.5);
  ASSERT_EQ(List(2).playerData.size(), 1u) << "a finisher has one place";
  EXPECT_FALSE(List(2).IsGameSessionEnded);

  SendRecord(1);
  SendRecord(1);
  devices->Play(0.5);
  EXPECT_EQ(Records(), 1u) << "a second record from the same sender does not count";
  EXPECT_FALSE(Posted());

  // The watcher leaves with nothing sent; the master's own finish and record then cover the room.
  devices->On(2, [] { RoomLink::Client().LeaveRoom(); });
  devices->Play(0.5);
  EXPECT_FALSE(Posted());
  Finish(0);
  SendRecord(0);
  devices->Play(0.5);
  EXPECT_TRUE(List(1).IsGameSessionEnded);
  EXPECT_TRUE(Posted());
  EXPECT_EQ(Records(), 2u);
}

}  // namespace
}  // namespace flickwell::match
