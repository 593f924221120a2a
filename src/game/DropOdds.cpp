#include "game/DropOdds.h"

#include <cmath>
#include <random>

namespace {

struct State {
  uint32_t used = 0;
  Grid grid;
};

}  // namespace

DropOddsResult MeasureDropOdds(CoverSearch& search, const std::vector<std::vector<Placement>>& moves,
                               const Grid& start, SearchClock& clock, int walks, uint64_t seed) {
  DropOddsResult result;
  std::mt19937_64 rng(seed);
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
      const CoverSearch::WinningDrops winning = search.Winning(state.grid, state.used);
      if (clock.expired()) return result;
      for (size_t b = 0; b < moves.size(); ++b) {
        if (state.used >> b & 1) continue;
        for (size_t i = 0; i < moves[b].size(); ++i) {
          const Placement& p = moves[b][i];
          if (!state.grid.Takes(p)) continue;
          ++accepted;
          if (!winning[b][i]) continue;
          State next{state.used | (1u << b), state.grid};
          next.grid.Drop(p);
          good.push_back(next);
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
      chance *= static_cast<double>(good.size()) / accepted;
      state = good[std::uniform_int_distribution<size_t>(0, good.size() - 1)(rng)];
    }
    sum += chance;
    result.walks = w + 1;
  }
  result.measured = result.walks > 0;
  const double mean = sum / result.walks;
  result.bits = mean > 0 ? -std::log2(mean) : INFINITY;
  return result;
}
