#include <gtest/gtest.h>

#include "lobby/game_timer.h"
#include "match/client_manager.h"
#include "platform/rooms.h"
#include "scenes/lobby_managers.h"
#include "support/simulated_devices.h"

namespace flickwell::lobby {
namespace {

using support::SimulatedDevices;

// Two devices in one room, made through the room service directly: the relay's views stand on
// both, and each call below arrives at the host from the guest.
class BadCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    devices.Play(1);
    devices.On(0, [] { RoomLink::Client().CreateRoom("Flickwell_r", RoomOptions{.maxPlayers = 2}); });
    devices.Play(0.5);
    devices.On(1, [] { RoomLink::Client().JoinRoom("Flickwell_r"); });
    devices.Play(0.5);
    ASSERT_TRUE(devices.On(1, [] { return RoomLink::Client().InRoom(); }));
  }

  void FromGuest(int viewId, const std::string& method, std::vector<RoomValue> args) {
    devices.On(1, [&] { RoomLink::Client().Call(viewId, method, CallTarget::Others, args); });
    devices.Play(0.3);
  }

  SimulatedDevices devices{2, 3};
};

TEST_F(BadCalls, AreDroppedAndLoggedAndChangeNothing) {
  const struct {
    int viewId;
    const char* method;
    std::vector<RoomValue> args;
    const char* logged;
  } cases[] = {
      {scenes::kClientRelayViewId, "NoSuchCall", {}, "nothing here answers it"},
      {scenes::kClientRelayViewId, "ReceiveRequestToSpawnCarromPiece", {std::string("queen")}, "can't take"},
      {scenes::kServerRelayViewId, "SendClientRoomName", {}, "takes 1 arguments"},
      // Only the master device hands out countdowns, and the guest is not the master.
      {scenes::kClientRelayViewId, "StartTimerAtNewJoinedUser", {std::int32_t{5}}, "only the master device sends it"},
      {scenes::kServerRelayViewId, "ReceivePlayerGameFinishData", {std::string("{\"winnnerID\":")}, "does not read"},
      {77, "RPC_CreatePlayer", {}, "no view 77"},
  };
  for (const auto& c : cases) {
    FromGuest(c.viewId, c.method, c.args);
    EXPECT_TRUE(devices.Logged(0, c.logged)) << c.method << ": " << c.logged;
  }
  // The host's countdown, started with its room, was never moved by any of them.
  EXPECT_GT(devices.On(0, [] { return GameTimer::Instance->remaingTime; }), 80.f);
  EXPECT_TRUE(devices.On(0, [] { return RoomLink::Client().InRoom(); }));
}

}  // namespace
}  // namespace flickwell::lobby
