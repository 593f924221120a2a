// How hard a level is, measured as the chance that a player who drops blocks
// at random wins it: at each turn that player takes any drop the game would
// accept (any block not yet placed, any place where it fits), each as likely
// as the next, until every block is placed. The chance is estimated by walks
// that only take drops that still lead to a win, multiplying at each turn the
// share of the accepted drops that do (an unbiased estimate of the chance,
// whose spread falls with the number of walks); `bits` is minus its base-2
// logarithm: a level of 10 bits is won by one random player in 2^10.
#pragma once
#include <cstdint>
#include <vector>

#include "game/CoverSearch.h"

struct DropOddsResult {
  bool measured = false;  // false: the clock ran out before one walk was done
  double bits = 0;        // -log2 of the estimated chance of a random win
  int firstDrops = 0;     // drops the game accepts before the first drop
  int firstWinning = 0;   // of those, the ones that still lead to a win
  int walks = 0;
};

// `search` knows the level's drops (and remembers what it learns of each
// state it meets); `start` is the grid before the first drop.
DropOddsResult MeasureDropOdds(CoverSearch& search, const std::vector<std::vector<Placement>>& moves,
                               const Grid& start, SearchClock& clock, int walks = 32, uint64_t seed = 1);
