/*
 * Checks what the client and server managers carry between the devices of one room: bus messages,
 * the finish list, the final records and turn changes, and before that the JSON text of two of
 * those records. A room test calls Gather, subscribes or publishes on a device through On, and
 * lets time run with Play before it looks at another device, because what is sent arrives while
 * time runs. Device 0 makes the room and acts as master. Devices are counted from 0 but players
 * from 1, so device 1 speaks for player 2.
 */
#include <gtest/gtest.h>

#include "lobby/lobby_manager2.h"
#include "lobby/lobby_partners.h"
#include "lobby/multiplayer_settings.h"
#include "match/client_manager.h"
#include "match/server_manager.h"
#include "platform/rooms.h"
#include "shell/rx_msg.h"
#include "support/simulated_devices.h"

namespace flickwell::match {
namespace {

using shell::MSG_ID;
using support::SimulatedDevices;

TEST(MatchRecords, TravelWithTheirOwnKeysInOrder) {
  // The whole text is compared, so the order of the keys and their spelling, winnnerID with its
  // three n's included, are part of the form.
  EXPECT_EQ(WriteJson(WinPlayerData{1, "Ana_u1", false, 12.5f}),
            R"({"winnnerID":1,"winnerName":"Ana_u1","isGameLeft":false,"scores":12.5})");
  FinishPlayerData list;
  list.playerData.push_back(PlayerPosData{2, 1, "Boris_u2", 8});
  // A whole score is written as 8.0, and the end flag, which nobody set here, still travels as
  // false.
  std::string json = WriteJson(list);
  EXPECT_EQ(json, R"({"playerData":[{"playerID":2,"playerPos":1,"playerName":"Boris_u2","playerScores":8.0}],)"
                  R"("IsGameSessionEnded":false})");
  FinishPlayerData back;
  ASSERT_TRUE(ReadJson(json, back));
  EXPECT_EQ(back.playerData.at(0).playerName, "Boris_u2");
}

// A device's room chat that notes every channel it is switched to and leaves the rest to the real one.
class NotedRoomChat final : public lobby::RoomChatPartner {
 public:
  NotedRoomChat(std::unique_ptr<lobby::RoomChatPartner> real, std::vector<std::string>& noted)
      : real(std::move(real)), noted(noted) {}
  bool Present() const override { return true; }
  void Connect() override { real->Connect(); }
  void Disconnect() override { real->Disconnect(); }
  // A repeat of the same name is noted again and no call is passed on; the master's count of three
  // in the room name test rests on that.
  void Switch(const std::string& channel) override { noted.push_back(channel); }

 private:
  std::unique_ptr<lobby::RoomChatPartner> real;
  std::vector<std::string>& noted;
};

// Players in one room, made through the room service directly; the relays stand on every device.
class Relay : public ::testing::Test {
 protected:
  // Leaves count devices in one room, device 0 first. The chats are wrapped before the room
  // exists, so that the first switch is noted too.
  void Gather(int count) {
    devices = std::make_unique<SimulatedDevices>(count, 4);
    devices->Play(1);
    // Each device's room chat notes the channels it is switched to.
    for (int player = 0; player < count; ++player)
      devices->On(player, [this] {
        lobby::LobbyPartners& partners = lobby::LobbyPartners::Current();
        // TakeRoomChat runs first, as part of the argument, so the real partner already sits in
        // the wrapper when the wrapper takes its place.
        partners.SetRoomChat(std::make_unique<NotedRoomChat>(partners.TakeRoomChat(), channels[&Device::Current()]));
      });
    for (int player = 0; player < count; ++player)
      devices->On(player, [player] { RoomLink::Client().SetNickname("P" + std::to_string(player) + "_u"); });
    devices->On(0, [] {
      // The room is made past the lobby, so the lobby has to be told its name by hand, before any
      // guest can ask for it.
      lobby::LobbyManager2::Instance->SetCreatedRoomName("Flickwell_r");
      RoomLink::Client().CreateRoom("Flickwell_r", RoomOptions{.maxPlayers = 4});
    });
    devices->Play(0.5);
    // Guests come in one at a time: guest 1 is settled in the room before guest 2 asks, so it
    // would hear an answer that was sent to everyone.
    for (int player = 1; player < count; ++player) {
      devices->On(player, [] { RoomLink::Client().JoinRoom("Flickwell_r"); });
      devices->Play(0.5);
    }
  }
  std::vector<std::string>& Channels(int player) { return channels[&devices->At(player)]; }

  std::unique_ptr<SimulatedDevices> devices;
  // The wrappers hold references to these lists; a std::map keeps them valid while entries for
  // further devices are added.
  std::map<Device*, std::vector<std::string>> channels;
};

TEST_F(Relay, TheRoomNameReachesOnlyTheDeviceThatAskedForIt) {
  // Two guests are the least that can show this: if answers went to the whole room, guest 1 would
  // note the name twice.
  Gather(3);
  // The first guest heard its answer once; the answer to the second guest was not for it.
  EXPECT_EQ(Channels(1), (std::vector<std::string>{"Flickwell_r"}));
  EXPECT_EQ(Channels(2), (std::vector<std::string>{"Flickwell_r"}));
  EXPECT_EQ(devices->On(2, [] { return lobby::LobbyManager2::Instance->CreatedRoomName(); }), "Flickwell_r");
  EXPECT_EQ(devices->On(2, [] { return lobby::LobbyManager2::Instance->CreatedRoomNameForVoice(); }), "Flickwell_r");
  EXPECT_EQ(Channels(0).size(), 3u) << "the master switches its own chat at each question, its own too";
}

TEST_F(Relay, BusMessagesBecomeCallsAndCallsBecomeBusMessages) {
  Gather(2);
  int restarts[2] = {0, 0}, opponentAnswering = 0, finishes = 0;
  for (int player = 0; player < 2; ++player)
    devices->On(player, [&, player] {
      ClientManager::onRestartTurnTimer.Subscribe(*ClientManager::Instance, [&, player] { restarts[player] += 1; });
    });
  // Only device 0 listens for these two, so each count shows what came across from device 1. The
  // status leaves as one message ID and arrives as another.
  devices->On(0, [&] {
    shell::MessageBus::Subscribe(*ClientManager::Instance, [&](const shell::RXMsg& message) {
      if (message.msgID == MSG_ID::CC_RECEIVE_OPPONENT_ANSWERING_A_QUESTION_STATUS) opponentAnswering += 1;
    });
    ServerManager::onPlayerGameFinishData.Subscribe(*ServerManager::Instance, [&](WinPlayerData finished) {
      finishes += 1;
      EXPECT_EQ(finished.winnnerID, 2);
    });
  });
  devices->On(1, [] {
    shell::MessageBus::Publish(shell::RXMsg::Create(nullptr, MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER));
    shell::MessageBus::Publish(shell::RXMsg::Create(nullptr, MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS));
    shell::MessageBus::Publish(
        shell::RXMsg::Create(nullptr, MSG_ID::CC_SEND_GAMEOVER_MESSAGE, WinPlayerData{2, "g", false, 3}));
    // A payload of another type is no finish record and goes nowhere.
    shell::MessageBus::Publish(shell::RXMsg::Create(nullptr, MSG_ID::CC_SEND_GAMEOVER_MESSAGE, std::string("over")));
  });
  // This must stand before Play: device 1 has run its own call already, while device 0 needs the
  // time that follows.
  EXPECT_EQ(restarts[1], 1) << "a call to all runs on its sender at once";
  devices->Play(0.3);
  EXPECT_EQ(restarts[0], 1);
  EXPECT_EQ(opponentAnswering, 1);
  // Two game over messages went out, and the one that carried a string was dropped.
  EXPECT_EQ(finishes, 1);
}

TEST_F(Relay, TheMasterNumbersTheFinishersAndCollectsTheFinalRecords) {
  Gather(2);
  int lastCalls[2] = {0, 0};
  for (int player = 0; player < 2; ++player)
    devices->On(player, [&, player] {
      ClientManager::onLastPlayerFinishRequest.Subscribe(*ClientManager::Instance,
                                                         [&, player] { lastCalls[player] += 1; });
    });
  // Player 2 finishes first and also sends its final record, while player 1 sends nothing. The
  // name's ending and the score below zero are there to be changed by the master.
  devices->On(1, [] {
    shell::MessageBus::Publish(
        shell::RXMsg::Create(nullptr, MSG_ID::CC_SEND_GAMEOVER_MESSAGE, WinPlayerData{2, "Boris_u2", false, 7.5f}));
    quiz::User record;
    record.username = u"Boris_u2";
    record.scores = -3;
    shell::MessageBus::Publish(shell::RXMsg::Create(nullptr, MSG_ID::SEND_ADDED_USER_FINAL_DATA, record));
  });
  devices->Play(0.5);
  // Both devices must hold the same list and hear the last call, the one that has finished as
  // well.
  for (int player = 0; player < 2; ++player) {
    FinishPlayerData list = devices->On(player, [] { return ClientManager::Instance->winPlayerFinishList; });
    ASSERT_EQ(list.playerData.size(), 1u) << player;
    EXPECT_EQ(list.playerData[0].playerPos, 1);
    EXPECT_EQ(list.playerData[0].playerID, 2);
    EXPECT_FALSE(list.IsGameSessionEnded) << "one of two players is still playing";
    EXPECT_EQ(lastCalls[player], 1) << "the one left is asked to finish";
  }
  auto records = devices->On(0, [] { return ServerManager::Instance->AllUsersDataList; });
  ASSERT_EQ(records.size(), 1u);
  // Boris_u2 has lost its ending and the score of -3 has become 0.
  EXPECT_EQ(records[0].username, Text(u"Boris"));
  EXPECT_EQ(records[0].scores, 0);
  EXPECT_EQ(devices->Find(0, "PostReportData"), nullptr) << "the report waits for every player's record";
}

TEST_F(Relay, OnlyTheShooterOrAnyoneBeforeTheFirstTurnChangesTheTurn) {
  Gather(2);
  int turns = 0;
  devices->On(0, [&] { ClientManager::onCarromTurnUpdate.Subscribe(*ClientManager::Instance, [&] { turns += 1; }); });
  devices->On(1, [] { lobby::MultiplayerSettings::multiplayerSetting->playerID = 2; });
  // heard is the running total on device 0, not the count for one case: player 2's change is taken
  // at turn 0 (1), ignored at turn 1 (still 1) and taken at turn 2 (2).
  const struct {
    int currentTurn;
    int heard;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}};
  for (const auto& c : cases) {
    devices->On(1, [&] { ServerManager::Instance->UpdateCarromTurnForAllClients(c.currentTurn); });
    devices->Play(0.3);
    EXPECT_EQ(turns, c.heard) << "turn " << c.currentTurn;
  }
}

}  // namespace
}  // namespace flickwell::match
