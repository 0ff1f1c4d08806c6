// An opponent's device that does not play by the rules: it takes the discs whenever it likes and says
// they stand where no board reaches. The others must neither break their physics on it nor lose their
// place in the room for it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "match/disc_sync.h"
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "support/carrom_table.h"

namespace flickwell::match {
namespace {

using support::CarromTable;
using support::Notes;

constexpr int kOpponent = 1;  // the second player; the first hosts

// Takes every disc of the room and sends it to `far`, for `rounds` rounds a quarter second apart.
void SendDiscsAway(support::SimulatedDevices& devices, float far, int rounds) {
  devices.On(kOpponent, [&] {
    RoomClient& client = RoomLink::Client();
    for (int viewId = 1001; viewId < 1100; ++viewId)
      if (client.FindObject(viewId)) client.RequestOwnership(viewId);
  });
  for (int round = 1; round <= rounds; ++round)
    devices.Server().At(0.25 * round, [&devices, far] {
      devices.On(kOpponent, [far] {
        RoomClient& client = RoomLink::Client();
        for (int viewId = 1001; viewId < 1100; ++viewId) {
          if (!client.IsMine(viewId)) continue;
          NetObjectState state;
          state.viewId = viewId;
          state.pose = {far, -far, far};
          state.velocityX = far;
          state.velocityY = far;
          state.angularVelocity = far;
          state.custom = "s2000000000";
          client.SendState(state);
        }
      });
    });
}

bool EveryDiscOnTheBoard(support::SimulatedDevices& devices, int player) {
  return devices.On(player, [&] {
    for (DiscSync* disc : Device::Current().FindComponents<DiscSync>()) {
      const Node& node = disc->GetNode();
      const Vec2 at = node.WorldPosition();
      if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > 10 || std::fabs(at.y) > 10) return false;
      if (!std::isfinite(node.localScale.x) || node.localScale.x > 1.001f) return false;
    }
    return true;
  });
}

// The attack once threw the host out: its physics followed the discs to 3e38 and overflowed, its next
// state carried NaN, the server closed its connection for the malformed message and the attacker became
// master.
TEST(HostileStates, DiscsSentBeyondTheBoardAreRefusedAndNobodyLosesTheRoom) {
  for (const float far : {3e38f, 5000.f}) {
    SCOPED_TRACE(far);
    auto offBoard = std::make_shared<std::vector<int>>();
    CarromTable table({.players = 2,
                       .seed = 3,
                       .sabotage =
                           [far, offBoard](support::SimulatedDevices& devices) {
                             SendDiscsAway(devices, far, 8);
                             for (double check : {1.0, 2.5, 4.0})
                               devices.Server().At(check, [&devices, offBoard] {
                                 for (int player = 0; player < 2; ++player)
                                   if (!EveryDiscOnTheBoard(devices, player)) offBoard->push_back(player);
                               });
                           },
                       .sabotageAfterSeconds = 8});
    ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
    const support::TableOutcome outcome = table.PlayMatch();
    EXPECT_TRUE(offBoard->empty()) << "a disc left the board on player " << offBoard->front();
    for (const std::string& reason : table.Devices().Server().Closes()) ADD_FAILURE() << "closed: " << reason;
    EXPECT_FALSE(table.Devices().Logged(0, "the connection to the room was lost"));
    EXPECT_TRUE(outcome.finished) << Notes(outcome.notes);
  }
}

}  // namespace
}  // namespace flickwell::match
