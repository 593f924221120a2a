// The random player's odds on a model small enough to work out by hand: the
// search's answers when its work is cut short, and the estimate made then.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "game/CoverSearch.h"
#include "game/DropOdds.h"

namespace {

// A row of five cells, a bar of three and two singles. Every drop of the bar
// wins; a single wins anywhere but in the middle, where no three cells in a
// row are left for the bar.
struct Row {
  std::vector<std::vector<Placement>> moves;
  TileSet required = TileSet::First(5);
  Row() {
    moves.resize(3);
    for (int at = 0; at + 3 <= 5; ++at) moves[0].push_back(Bar(at));
    for (size_t single = 1; single < 3; ++single)
      for (int at = 0; at < 5; ++at)
        moves[single].push_back(Placement{0, at, TileSet::First(at + 1).Minus(TileSet::First(at))});
  }
  static Placement Bar(int at) {
    Placement p{0, at, TileSet::First(at + 3).Minus(TileSet::First(at))};
    return p;
  }
};

// Six cells and three blocks of two, whose drops are given as the cells they
// cover: one set wins (1 on 2-3, 2 on 0-1, 3 on 4-5). Block 1 on 4-5 leaves
// every cell and block a drop, and still loses: 0-1-2-3 cannot be covered by
// 0-1 or 0-2 with 0-1 or 0-3.
struct Pairs {
  std::vector<std::vector<Placement>> moves;
  TileSet required = TileSet::First(6);
  Pairs() {
    moves = {{Cover({4, 5}), Cover({2, 3})},
             {Cover({0, 1}), Cover({0, 2})},
             {Cover({0, 1}), Cover({0, 3}), Cover({4, 5})}};
  }
  static Placement Cover(std::initializer_list<int> cells) {
    Placement p;
    for (int t : cells) p.cover.Set(t);
    p.anchorTile = *cells.begin();
    return p;
  }
};

// The chance that a player taking any accepted drop, each as likely, wins.
template <class Model>
double Chance(const Model& row, const Grid& grid, uint32_t used) {
  if (used == (1u << row.moves.size()) - 1) return row.required.Within(grid.filled) ? 1 : 0;
  double sum = 0;
  int accepted = 0;
  for (size_t b = 0; b < row.moves.size(); ++b) {
    if (used >> b & 1) continue;
    for (const Placement& p : row.moves[b]) {
      if (!grid.Takes(p)) continue;
      Grid next = grid;
      next.Drop(p);
      sum += Chance(row, next, used | 1u << b);
      ++accepted;
    }
  }
  return accepted > 0 ? sum / accepted : 0;
}

TEST(DropOdds, ASearchCutShortLeavesDropsUncheckedAndDecidesTheRestRight) {
  const Row row;
  SearchClock clock(60, nullptr);
  const auto search = CoverSearch::For(row.moves, row.required, 5, clock);
  using Lead = CoverSearch::Lead;
  const CoverSearch::Leads whole = search->Winning({}, 0);
  for (size_t b = 0; b < 3; ++b)
    for (size_t i = 0; i < row.moves[b].size(); ++i) {
      const bool middle = b > 0 && i == 2;
      EXPECT_EQ(whole[b][i], middle ? Lead::Loses : Lead::Wins) << b << " " << i;
      EXPECT_EQ(search->Wins({}, 0, b, i), !middle) << b << " " << i;
    }
  // One node: what it cannot find out is unchecked, the rest as above.
  const auto fresh = CoverSearch::For(row.moves, row.required, 5, clock);
  const CoverSearch::Leads cut = fresh->Winning({}, 0, nullptr, 1);
  int unchecked = 0;
  for (size_t b = 0; b < 3; ++b)
    for (size_t i = 0; i < row.moves[b].size(); ++i) {
      unchecked += cut[b][i] == Lead::Unchecked;
      if (cut[b][i] != Lead::Unchecked) {
        EXPECT_EQ(cut[b][i], whole[b][i]) << b << " " << i;
      }
    }
  EXPECT_GT(unchecked, 0);
  // From the state after a single on the left, what the first turn knew
  // changes nothing: the bar wins only on the right, a single anywhere free.
  Grid left;
  left.Drop(row.moves[1][0]);
  const CoverSearch::Leads after = search->Winning(left, 0b010, &whole);
  EXPECT_EQ(after, search->Winning(left, 0b010));
  EXPECT_EQ(after[0], (std::vector<Lead>{Lead::Loses, Lead::Wins, Lead::Wins}));
  EXPECT_EQ(after[2], (std::vector<Lead>{Lead::Loses, Lead::Wins, Lead::Loses, Lead::Loses, Lead::Wins}));
}

TEST(DropOdds, TheEstimateOfTurnsCutShortHasTheTrueChanceAsItsMean) {
  const Row row;
  const double exact = Chance(row, {}, 0);
  ASSERT_GT(exact, 0.3);
  ASSERT_LT(exact, 0.9);
  SearchClock clock(60, nullptr);
  // Whole turns: every walk takes winning drops only.
  const auto search = CoverSearch::For(row.moves, row.required, 5, clock);
  const DropOddsResult whole = MeasureDropOdds(*search, row.moves, {}, clock, 100000);
  EXPECT_EQ(whole.estimated, 0);
  EXPECT_EQ(whole.firstWinning, 11);
  EXPECT_NEAR(std::exp2(-whole.bits), exact, 0.005);
  // Every turn cut short at six nodes, two drops drawn of those left: some
  // winning drops are known then, some found among the drawn, and the next
  // drop must be drawn from both by the shares they stand for (drawn as one
  // each, the mean falls 0.013 short).
  const auto cutSearch = CoverSearch::For(row.moves, row.required, 5, clock);
  const DropOddsResult cut = MeasureDropOdds(*cutSearch, row.moves, {}, clock, 100000, 1, {6, 6, 2});
  ASSERT_TRUE(cut.measured);
  EXPECT_GT(cut.estimated, 0);
  EXPECT_GT(cut.firstUnchecked, 0);
  EXPECT_EQ(cut.firstDrops, 13);
  EXPECT_NEAR(std::exp2(-cut.bits), exact, 0.005);
}

// One walk a measure, every turn cut at one node with one drop drawn: a
// walk whose drawn drop loses (not at once: block 1 on 4-5) ends at nought,
// and a measure of that walk alone says it measured nothing. Over many such
// measures the mean is still the chance.
TEST(DropOdds, AMeasureWhoseWalksAllLoseSaysSoAndTheMeanStaysTheChance) {
  const Pairs pairs;
  const double exact = Chance(pairs, {}, 0);
  ASSERT_GT(exact, 0.05);
  SearchClock clock(60, nullptr);
  int none = 0;
  double sum = 0;
  constexpr int kMeasures = 20000;
  for (int seed = 1; seed <= kMeasures; ++seed) {
    const auto search = CoverSearch::For(pairs.moves, pairs.required, 6, clock);
    const DropOddsResult r = MeasureDropOdds(*search, pairs.moves, {}, clock, 1, seed, {1, 1, 1});
    ASSERT_EQ(r.walks, 1);
    ASSERT_EQ(r.noneWon, !r.measured) << seed;
    none += r.noneWon;
    if (r.measured) sum += std::exp2(-r.bits);
  }
  EXPECT_GT(none, kMeasures / 20);
  EXPECT_NEAR(sum / kMeasures, exact, 0.01);
}

}  // namespace
