/*
 * Checks random draws at two levels: a RandomSource with a seed of its own, and the static Random
 * whose state belongs to the current run. Exact values are pinned first, then bounds, spread and
 * odd ranges, and last the replay from a seed.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "engine/core/RunState.h"

using engine::Random;
using engine::RandomSource;

TEST(RandomSource, MatchesTheReferencePcg32) {
  // pcg32-demo's first round for seed 42, stream 54.
  RandomSource r(42, 54);
  for (uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(r.NextUInt(), expected);
}

TEST(RandomSource, ASeedGivesTheSameDrawsOnEveryMachine) {
  // Pinned: a change here breaks every recorded replay.
  RandomSource r(12345);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(r.Range(30, 50));
  EXPECT_EQ(ints, (std::vector<int>{40, 31, 44, 46, 44, 41, 40, 30}));
  EXPECT_FLOAT_EQ(r.Range(-2.5f, 7.0f), 3.9666183f);
  EXPECT_FLOAT_EQ(r.Range(-2.5f, 7.0f), 5.27764845f);
  // The two results are dropped, but the calls still advance the source. The value pinned below
  // belongs to the thirteenth call, so adding, removing or reordering calls changes it.
  r.Range(0.f, 1.f);
  r.Range(0.f, 1.f);
  EXPECT_FLOAT_EQ(r.value(), 0.804978073f);
}

TEST(RandomSource, RangesStayInBoundsAndCoverThem) {
  RandomSource r(7);
  std::map<int, int> counts;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(30, 50);
    ASSERT_GE(v, 30);
    ASSERT_LT(v, 50);
    ++counts[v];
  }
  // The upper bound of the int form is exclusive: 30 to 49 makes 20 values.
  EXPECT_EQ(counts.size(), 20u);
  // 20000 draws over 20 values give about 1000 each. The standard deviation is near 31, so 150 is
  // a wide margin, and the fixed seed makes the counts repeat.
  for (auto& [v, n] : counts) EXPECT_NEAR(n, 1000, 150) << v;
  for (int i = 0; i < 10000; ++i) {
    float f = r.Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
    float u = r.value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  // Edges: empty and reversed ranges answer the minimum; the full int range works.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(9, 3), 9);
  EXPECT_EQ(r.Range(2.f, 2.f), 2.f);
  // The width of this range does not fit in an int; the calls only have to run, as no result is
  // checked.
  for (int i = 0; i < 100; ++i) (void)r.Range(INT32_MIN, INT32_MAX);
  // A reversed float range is held only to lie between its two ends.
  float rev = r.Range(3.f, 1.f);
  EXPECT_GE(rev, 1.f);
  EXPECT_LE(rev, 3.f);
}

TEST(Random, TheGameSourceReplaysFromItsSeedAndEachRunStartsFromTheDefault) {
  engine::RunState run;  // the test's: its seed ends with it
  // Each number mixes an int draw with a float draw, so both forms must replay.
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 5; ++i) out.push_back(static_cast<float>(Random::Range(0, 1000)) + Random::value());
    return out;
  };
  // Taken before InitState is called, so it records the default seed's draws for the comparison in
  // the nested run.
  const auto unseeded = draw();
  Random::InitState(99);
  auto first = draw();
  Random::InitState(99);
  EXPECT_EQ(draw(), first);
  {
    engine::RunState next;
    EXPECT_EQ(draw(), unseeded) << "a new run draws from the default seed, whatever the last one set";
  }
  Random::InitState(100);
  EXPECT_NE(draw(), first);
}
