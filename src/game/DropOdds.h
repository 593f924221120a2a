// How hard a level is, measured as the chance that a player who drops blocks
// at random wins it: at each turn that player takes any drop the game would
// accept (any block not yet placed, any place where it fits), each as likely
// as the next, until every block is placed. The chance is estimated by walks
// that only take drops that still lead to a win, multiplying at each turn the
// share of the accepted drops that do (an unbiased estimate of the chance,
// whose spread falls with the number of walks); `bits` is minus its base-2
// logarithm: a level of 10 bits is won by one random player in 2^10.
//
// A turn whose drops cannot all be found out within the work it is given (a
// level of twenty blocks has some) is estimated: a few of the drops left,
// drawn at random, are searched to the end, and the share of those that win
// stands for the share of all those left; the next drop is drawn from the
// winning drops as they are then known, each as likely as a drop of the
// share it stands for. The estimate stays unbiased (its mean is the chance);
// only its spread is wider. `estimated` counts the turns it was made on. A
// walk can then end at a turn whose drops drawn all lose: when every walk
// did, the estimate is nought and says nothing but that the level is rich.
//
// The first turn is every walk's: what a walk finds out of the drops it
// draws there, the walks after it know (each walk's estimate stays unbiased
// whatever the walks before it found out, so their mean does).
#pragma once
#include <cstdint>
#include <vector>

#include "game/CoverSearch.h"

struct DropOddsResult {
  bool measured = false;   // false: the clock ran out first, or no walk won
  bool noneWon = false;    // every walk was done, and each ended at a turn whose drops drawn all lost
  double bits = 0;         // -log2 of the estimated chance of a random win
  int firstDrops = 0;      // drops the game accepts before the first drop
  int firstWinning = 0;    // of those, the ones that still lead to a win
  int firstUnchecked = 0;  // and those not found out (the first turn was estimated)
  int walks = 0;
  int turns = 0;      // turns of all the walks
  int estimated = 0;  // of those, the ones whose share counted unchecked drops
};

// The work a turn is given before it is estimated.
struct OddsWork {
  uint64_t firstNodes = 1000000;  // nodes to search for the first turn (every walk shares it)
  uint64_t turnNodes = 20000;     // and for each turn after it
  size_t checked = 2;             // the drops left that are drawn and searched to the end
};

// `search` knows the level's drops (and remembers what it learns of each
// state it meets); `start` is the grid before the first drop.
DropOddsResult MeasureDropOdds(CoverSearch& search, const std::vector<std::vector<Placement>>& moves,
                               const Grid& start, SearchClock& clock, int walks = 32, uint64_t seed = 1,
                               const OddsWork& work = {});
