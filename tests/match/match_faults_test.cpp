// Matches of the soak's seeds that once went wrong under faults, replayed whole, each with the fault
// that its seed brings.

#include <gtest/gtest.h>

#include "support/carrom_table.h"
#include "support/soak_faults.h"

namespace flickwell::match {
namespace {

using support::CarromTable;
using support::SoakFault;

using support::Notes;

bool AnyoneLogged(CarromTable& table, const std::string& part) {
  for (int player = 0; player < table.Devices().Count(); ++player)
    if (table.Devices().Logged(player, part)) return true;
  return false;
}

struct Case {
  std::uint64_t seed;
  SoakFault fault;
  const char* logged;     // what some device must have said; empty: nothing
  const char* notLogged;  // what none may say; empty: nothing
  size_t reports;
};

class SeedsUnderFaults : public ::testing::TestWithParam<Case> {};

// A stall of seconds on a link was followed by all it held at once, which the room service took for a
// flood and cut. A cut connection and a server restart left the devices in a dead match with nothing on
// the screen. A full disk lost the report whose post had been refused. A question open on the one who
// stayed as the other tapped Leave was answered after that player's record had gone, and left the report.
TEST_P(SeedsUnderFaults, EveryDeviceEndsWithAWayBackAndTheReportArrivesOnce) {
  const Case& c = GetParam();
  ASSERT_EQ(support::SoakFaultOf(c.seed), c.fault);
  CarromTable table({.players = 2, .seed = c.seed, .faults = support::SoakFaults(c.seed, 2)});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const support::TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(outcome.finished) << Notes(outcome.notes);
  EXPECT_EQ(outcome.breaches, 0) << Notes(outcome.notes);
  EXPECT_EQ(outcome.reports.size(), c.reports);
  if (*c.logged) {
    EXPECT_TRUE(AnyoneLogged(table, c.logged)) << c.logged;
  }
  if (*c.notLogged) {
    EXPECT_FALSE(AnyoneLogged(table, c.notLogged)) << c.notLogged;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CarromSoak, SeedsUnderFaults,
    ::testing::Values(Case{4, SoakFault::DelaySpikes, "", "flooding", 1},
                      // Seed 5 broke so once; its match now ends before its cut comes, and 14 cuts in the match.
                      Case{14, SoakFault::ConnectionCut, "the connection to the room was lost in the match", "", 1},
                      Case{6, SoakFault::ServerRestart, "the connection to the room was lost in the match", "", 0},
                      Case{9, SoakFault::DiskFull, "The report could not be stored and is kept to be sent again",
                           "The match report is lost", 1},
                      Case{52247, SoakFault::ShooterLeaves, "has left the match", "", 1},
                      // The joiner's voice login came through its stalled links only as the match came up,
                      // when the lobby that names the room's channel had gone with the start scene.
                      Case{120204, SoakFault::DelaySpikes, "", "", 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace flickwell::match
