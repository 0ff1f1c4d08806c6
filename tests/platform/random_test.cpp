/*
 * Pins down the Random generator: the exact numbers for given seeds, the bounds of Range and
 * Value01, their even spread, and fresh keys from Key128. The seeds are fixed, so the statistical
 * checks give the same result on each run.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace flickwell {
namespace {

// Pinned so that a change of generator, which would break every recorded replay, can't slip in.
TEST(Random, GivesTheSameNumbersForTheSameSeedEverywhere) {
  Random raw(42);
  EXPECT_EQ(raw.Next(), 0x15780B2E0C2EC716u);
  EXPECT_EQ(raw.Next(), 0x6104D9866D113A7Eu);
  EXPECT_EQ(raw.Next(), 0xAE17533239E499A1u);

  Random ranges(7);
  std::vector<int> drawn;
  // Any change in how Range maps raw numbers to a range shows up here, even if the raw sequence
  // above stays the same.
  for (int i = 0; i < 10; ++i) drawn.push_back(ranges.Range(0, 100));
  EXPECT_EQ(drawn, (std::vector<int>{94, 74, 38, 64, 64, 21, 16, 96, 8, 19}));

  Random values(7);
  EXPECT_FLOAT_EQ(values.Value01(), 0.700576425f);
  EXPECT_FLOAT_EQ(values.Value01(), 0.278751194f);

  EXPECT_NE(Random(1).Next(), Random(2).Next());
}

// The start is included and the end is not, in both directions: Range(5, 2) gives 5, 4 or 3. The
// cases at INT_MIN and INT_MAX check that the arithmetic doesn't overflow at the edges.
TEST(Random, StaysInsideEveryRangeAndReachesBothEnds) {
  const struct {
    int minInclusive, maxExclusive;
    int lowest, highest;
  } cases[] = {
      {0, 1, 0, 0},
      {0, 6, 0, 5},
      {-3, 3, -3, 2},
      {5, 2, 3, 5},  // inverted: counts down from 5
      {INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 1},
      {INT_MAX, INT_MAX - 2, INT_MAX - 1, INT_MAX},
  };
  for (const auto& c : cases) {
    Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Range(c.minInclusive, c.maxExclusive);
      ASSERT_GE(value, c.lowest) << c.minInclusive << ".." << c.maxExclusive;
      ASSERT_LE(value, c.highest) << c.minInclusive << ".." << c.maxExclusive;
      seen.insert(value);
    }
    // All values were within the bounds, so a matching count means that each one turned up. For 3
    // to 5 that is 5 - 3 + 1 = 3 values.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.highest - c.lowest + 1)) << c.minInclusive << ".." << c.maxExclusive;
  }

  Random whole(5);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range is 2^32 - 1, which doesn't fit in an int.
    const int value = whole.Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
  }
}

TEST(Random, AnEmptyRangeGivesItsStartAndDrawsNothing) {
  Random random(9);
  Random twin(9);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(INT_MIN, INT_MIN), INT_MIN);
  // The twin has drawn nothing so far. Equal next numbers show that the two empty ranges used up
  // none of the sequence.
  EXPECT_EQ(random.Next(), twin.Next());
}

TEST(Random, SpreadsEvenly) {
  Random random(11);
  int counts[3] = {};
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) ++counts[random.Range(0, 3)];
  // The count for one value varies by about 82 around 10000, so 400 is a wide margin.
  for (int count : counts) EXPECT_NEAR(count, kDraws / 3, 400);

  float lowest = 1, highest = 0;
  for (int i = 0; i < 10000; ++i) {
    const float value = random.Value01();
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  // Zero may be drawn but 1 may not; with 10000 draws, values within 0.01 of both ends are
  // expected.
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LT(lowest, 0.01f);
  EXPECT_LT(highest, 1.0f);
  EXPECT_GT(highest, 0.99f);
}

TEST(Random, GivesFreshShuffleKeys) {
  Random random(13);
  std::set<std::array<uint64_t, 2>> keys;
  for (int i = 0; i < 100; ++i) keys.insert(random.Key128());
  EXPECT_EQ(keys.size(), 100u);
  const auto key = random.Key128();
  EXPECT_NE(key[0], key[1]);
}

}  // namespace
}  // namespace flickwell
