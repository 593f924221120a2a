/*
 * Estimates the odds by repeated walks from the start grid to a full set of placed blocks. At each
 * turn a walk tries every accepted drop on a copy of the state, asks the cover search whether a
 * win remains, and moves to one of the winning states at random. Answers are remembered across
 * walks, and the one clock limits both the walks and the searches inside them.
 */
#include "game/DropOdds.h"

#include <cmath>
#include <random>
#include <unordered_map>

namespace {

struct State {
  uint32_t used = 0;
  Grid grid;
  bool operator==(const State&) const = default;
};

struct StateHash {
  size_t operator()(const State& s) const {
    return s.grid.filled.Hash() * 31 ^ s.grid.bombs.Hash() * 7 ^ std::hash<uint32_t>{}(s.used);
  }
};

// Whether a state still leads to a win, remembered: the walks meet the same
// states again and again.
class WinnableStates {
 public:
  WinnableStates(CoverSearch& search, SearchClock& clock) : search_(search), clock_(clock) {}
  bool operator()(const State& s) {
    auto it = known_.find(s);
    if (it != known_.end()) return it->second;
    const bool winnable = search_.Run(s.grid, s.used, 1) > 0;
    // A search cut short by the clock also finds nothing, so its answer proves nothing and is not
    // remembered.
    if (!clock_.expired()) known_.emplace(s, winnable);
    return winnable;
  }

 private:
  CoverSearch& search_;
  SearchClock& clock_;
  std::unordered_map<State, bool, StateHash> known_;
};

}  // namespace

DropOddsResult MeasureDropOdds(CoverSearch& search, const std::vector<std::vector<Placement>>& moves,
                               const Grid& start, SearchClock& clock, int walks, uint64_t seed) {
  DropOddsResult result;
  WinnableStates winnable(search, clock);
  std::mt19937_64 rng(seed);
  // Shifting a 32-bit value by 32 is undefined, so a full set gets its own case; three blocks give
  // binary 111.
  const uint32_t all = moves.size() >= 32 ? ~0u : (1u << moves.size()) - 1;
  double sum = 0;
  std::vector<State> good;
  for (int w = 0; w < walks; ++w) {
    State state{0, start};
    double chance = 1;
    bool first = true;
    while (state.used != all && chance > 0) {
      int accepted = 0;
      good.clear();
      for (size_t b = 0; b < moves.size(); ++b) {
        if (state.used >> b & 1) continue;
        for (const Placement& p : moves[b]) {
          if (!state.grid.Takes(p)) continue;
          ++accepted;
          State next{state.used | (1u << b), state.grid};
          next.grid.Drop(p);
          // One entry per drop, even when two drops lead to the same state, so the share below
          // counts drops as accepted does.
          if (winnable(next)) good.push_back(next);
          if (clock.expired()) return result;
        }
      }
      if (first) {
        result.firstDrops = accepted;
        result.firstWinning = static_cast<int>(good.size());
        first = false;
      }
      if (good.empty()) {
        chance = 0;
        break;
      }
      // Turns with 2 of 8 and then 1 of 4 winning drops give 1/16, which is 4 bits.
      chance *= static_cast<double>(good.size()) / accepted;
      state = good[std::uniform_int_distribution<size_t>(0, good.size() - 1)(rng)];
    }
    sum += chance;
    result.walks = w + 1;
  }
  result.measured = result.walks > 0;
  const double mean = sum / result.walks;
  // A mean of zero has no finite logarithm; a level with no winning first drop ends here as
  // infinity.
  result.bits = mean > 0 ? -std::log2(mean) : INFINITY;
  return result;
}
