// The cover search's table of known states once it is full: it may forget a
// state, never answer wrong, and gives way with its deepest states first.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <random>
#include <vector>

#include "game/StateMemo.h"

namespace {

struct Key {
  uint32_t used = 0;
  uint64_t cells = 0;
  bool operator==(const Key&) const = default;
  bool operator<(const Key& o) const { return used != o.used ? used < o.used : cells < o.cells; }
};
struct KeyHash {
  uint64_t operator()(const Key& k) const {
    return (k.cells * 0x9e3779b97f4a7c15ull) ^ (k.used * 0xbf58476d1ce4e5b9ull);
  }
};

// What the table was last told of a key, kept whole.
struct Told {
  KnownState known;
  std::vector<uint64_t> drops;
};

TEST(StateMemo, AFullTableForgetsStatesButNeverAnswersWrong) {
  constexpr size_t kWords = 3;
  // Room for a few hundred states and fewer sets of drops: far from enough
  // for the 20,000 told.
  StateMemo<Key, KeyHash> memo(kWords, 24 << 10);
  std::map<Key, Told> told;
  std::vector<Key> keys;
  std::mt19937_64 rng(7);
  size_t answered = 0, forgotten = 0;
  for (int n = 0; n < 20000; ++n) {
    const Key key{static_cast<uint32_t>(rng() & 0xfff), rng() % 3000};
    Told t{{rng() % 3, rng() % 2 == 0}, {rng(), rng(), rng()}};
    if (t.known.count == 0) t.known.exact = true;
    memo.Keep(key, t.known, t.drops.data());
    if (told.insert_or_assign(key, t).second) keys.push_back(key);
    // Every answer, of this key or of one told before, is what it was last told.
    const Key asked = rng() % 2 == 0 ? key : keys[rng() % keys.size()];
    KnownState known;
    const uint64_t* drops = nullptr;
    if (!memo.Find(asked, known, drops)) {
      ++forgotten;
      continue;
    }
    ++answered;
    const Told& truth = told[asked];
    ASSERT_EQ(known.count, truth.known.count);
    ASSERT_EQ(known.exact, truth.known.exact);
    if (truth.known.count > 0) {
      ASSERT_NE(drops, nullptr);
      ASSERT_EQ(std::vector<uint64_t>(drops, drops + kWords), truth.drops);
    }
  }
  EXPECT_GT(answered, 100u);
  EXPECT_GT(forgotten, 100u);
  // The state just told is known, its set of drops with it.
  const Key last{1, 1};
  const uint64_t drops[kWords] = {4, 5, 6};
  memo.Keep(last, {2, true}, drops);
  KnownState known;
  const uint64_t* found = nullptr;
  ASSERT_TRUE(memo.Find(last, known, found));
  EXPECT_EQ(found[2], 6u);
}

TEST(StateMemo, ShallowStatesOutliveDeepOnes) {
  // A table of eight places: past them each new state takes the place of the
  // deepest one (most blocks placed), so the shallow ones stay.
  StateMemo<Key, KeyHash> memo(1, 0);
  const uint64_t none[1] = {};
  for (uint64_t c = 0; c < 4; ++c) memo.Keep({0b1, c}, {0, true}, none);
  for (uint64_t c = 0; c < 100; ++c) memo.Keep({0b11111, 100 + c}, {0, true}, none);
  KnownState known;
  const uint64_t* drops = nullptr;
  for (uint64_t c = 0; c < 4; ++c) EXPECT_TRUE(memo.Find({0b1, c}, known, drops)) << c;
  EXPECT_TRUE(memo.Find({0b11111, 199}, known, drops));
  int deep = 0;
  for (uint64_t c = 0; c < 100; ++c) deep += memo.Find({0b11111, 100 + c}, known, drops);
  EXPECT_EQ(deep, 4);
}

}  // namespace
