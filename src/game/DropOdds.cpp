#include "game/DropOdds.h"

#include <cmath>
#include <random>

namespace {

struct State {
  uint32_t used = 0;
  Grid grid;
};

// A drop a walk may take: the state it leads to, and which drop it is.
struct Step {
  State next;
  size_t block, drop;
};

}  // namespace

DropOddsResult MeasureDropOdds(CoverSearch& search, const std::vector<std::vector<Placement>>& moves,
                               const Grid& start, SearchClock& clock, int walks, uint64_t seed,
                               const OddsWork& work) {
  using Lead = CoverSearch::Lead;
  DropOddsResult result;
  std::mt19937_64 rng(seed);
  const uint32_t all = moves.size() >= 32 ? ~0u : (1u << moves.size()) - 1;
  CoverSearch::Leads first = search.Winning(start, 0, nullptr, work.firstNodes);
  if (clock.expired()) return result;
  double sum = 0;
  std::vector<Step> known, unknown, found;
  for (int w = 0; w < walks; ++w) {
    State state{0, start};
    double chance = 1;
    CoverSearch::Leads leads;
    for (bool isFirst = true; state.used != all && chance > 0; isFirst = false) {
      leads = isFirst ? first : search.Winning(state.grid, state.used, &leads, work.turnNodes);
      if (clock.expired()) return result;
      int accepted = 0;
      known.clear();
      unknown.clear();
      for (size_t b = 0; b < moves.size(); ++b) {
        if (state.used >> b & 1) continue;
        for (size_t i = 0; i < moves[b].size(); ++i) {
          const Placement& p = moves[b][i];
          if (!state.grid.Takes(p)) continue;
          ++accepted;
          if (leads[b][i] == Lead::Loses) continue;
          Step step{{state.used | (1u << b), state.grid}, b, i};
          step.next.grid.Drop(p);
          (leads[b][i] == Lead::Wins ? known : unknown).push_back(step);
        }
      }
      if (w == 0 && isFirst) {
        result.firstDrops = accepted;
        result.firstWinning = static_cast<int>(known.size());
        result.firstUnchecked = static_cast<int>(unknown.size());
      }
      ++result.turns;
      // The drops not found out: a few of them, drawn at random, are; the
      // share of those that win stands for the share of all of them.
      double share = static_cast<double>(known.size());
      found.clear();
      if (!unknown.empty()) {
        const size_t checked = std::min(unknown.size(), std::max<size_t>(work.checked, 1));
        for (size_t k = 0; k < checked; ++k) {
          std::swap(unknown[k], unknown[std::uniform_int_distribution<size_t>(k, unknown.size() - 1)(rng)]);
          const Step& drawn = unknown[k];
          const bool wins = search.Wins(state.grid, state.used, drawn.block, drawn.drop);
          if (clock.expired()) return result;
          if (wins) found.push_back(drawn);
          if (isFirst) first[drawn.block][drawn.drop] = wins ? Lead::Wins : Lead::Loses;
        }
        share += static_cast<double>(found.size()) * unknown.size() / checked;
        result.estimated += checked < unknown.size();
      }
      if (share == 0) {
        chance = 0;
        break;
      }
      chance *= share / accepted;
      // Each winning drop as likely as the next: a known one by its share of
      // the winning, else one of those found among the drawn.
      const bool ofKnown = found.empty() || std::uniform_real_distribution<double>(0, share)(rng) <
                                                static_cast<double>(known.size());
      const std::vector<Step>& from = ofKnown ? known : found;
      state = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)].next;
    }
    sum += chance;
    result.walks = w + 1;
  }
  result.measured = sum > 0;
  result.noneWon = sum == 0;
  const double mean = sum / result.walks;
  result.bits = mean > 0 ? -std::log2(mean) : INFINITY;
  return result;
}
