// Whole matches between simulated devices through the real room service, played by bots on the
// real screens.

#include <gtest/gtest.h>

#include <cstdio>

#include "support/carrom_table.h"

namespace flickwell::match {
namespace {

using support::CarromTable;
using support::TableOutcome;

std::string Notes(const std::vector<std::string>& notes) {
  std::string all;
  for (const std::string& note : notes) all += note + "\n";
  return all;
}
std::string Notes(const TableOutcome& outcome) { return Notes(outcome.notes); }

TEST(CarromRoom, TwoDevicesPlayAMatchToOneReport) {
  CarromTable table({.players = 2, .seed = 3});
  ASSERT_TRUE(table.Meet()) << Notes(table.Notes());
  const TableOutcome outcome = table.PlayMatch();
  EXPECT_TRUE(outcome.finished) << Notes(outcome);
  EXPECT_EQ(outcome.breaches, 0) << Notes(outcome);
  EXPECT_GT(outcome.shots, 0);
  ASSERT_EQ(outcome.reports.size(), 1u);
  std::printf("%d shots, %d turn changes, %.0f simulated seconds\n", outcome.shots, outcome.turnChanges,
              outcome.simulatedSeconds);
}

}  // namespace
}  // namespace flickwell::match
