#include "game/ForcedGuesses.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The state the solver stands in: the blocks placed and the grid.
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

// The states remembered stay under this many bytes: past it they are
// followed again when met again, not remembered (a level of twenty blocks
// meets tens of millions).
constexpr size_t kMemoBytes = 96 << 20;

// What following a state to the end gives: whether it wins, and the guesses
// made on the way (to its win; or, when it loses, to finding that out).
struct Outcome {
  bool wins = false;
  double guesses = 0;
};

class GuessingSolver {
 public:
  GuessingSolver(const std::vector<std::vector<Placement>>& moves, const TileSet& required,
                 SearchClock& clock)
      : moves_(moves), required_(required), clock_(clock), reach_(moves.size()), shape_(moves.size()) {
    for (size_t b = 0; b < moves.size(); ++b)
      for (const Placement& p : moves[b]) reach_[b] = std::max(reach_[b], (p.cover & required_).Count());
    // Blocks with the same drops are one shape: the first of them stands for all.
    for (size_t b = 0; b < moves.size(); ++b) {
      shape_[b] = b;
      for (size_t a = 0; a < b && shape_[b] == b; ++a)
        if (SameDrops(moves[a], moves[b])) shape_[b] = a;
    }
  }

  enum class Sight { Won, Lost, Forced, Guess };

  // Makes every forced drop in `state`; what it sees then, the options of
  // the guess to make in `choices`, and how many drops it made in `forced`.
  Sight Force(State& state, std::vector<const Placement*>& choices, int& forced) {
    forced = 0;
    Sight sight;
    while ((sight = Look(state, choices)) == Sight::Forced) {
      Place(state, *choices[0]);
      ++forced;
    }
    return sight;
  }

  Outcome Follow(State state) {
    if (!clock_.Tick()) return {};
    std::vector<const Placement*> choices;
    int forced = 0;
    const Sight sight = Force(state, choices, forced);
    auto it = known_.find(state);
    if (it != known_.end()) return it->second;
    Outcome out;
    if (sight == Sight::Won) {
      out.wins = true;
    } else if (sight == Sight::Guess) {
      out = Guess(state, choices);
    }
    if (!clock_.expired() && known_.size() < kMaxKnown) known_.emplace(state, out);
    return out;
  }

 private:
  static bool SameDrops(const std::vector<Placement>& a, const std::vector<Placement>& b) {
    if (a.size() != b.size()) return false;
    std::vector<const TileSet*> x, y;
    for (const Placement& p : a) x.push_back(&p.cover);
    for (const Placement& p : b) y.push_back(&p.cover);
    auto less = [](const TileSet* l, const TileSet* r) {
      for (size_t w = 0; w < TileSet::kMaxTiles / 64; ++w)
        if (l->word(w) != r->word(w)) return l->word(w) < r->word(w);
      return false;
    };
    std::sort(x.begin(), x.end(), less);
    std::sort(y.begin(), y.end(), less);
    for (size_t i = 0; i < x.size(); ++i)
      if (!(*x[i] == *y[i])) return false;
    return true;
  }

  // The cells the blocks left may cover beyond what the gap needs.
  int Slack(const State& s) const {
    int slack =
        -(required_.Minus(s.grid.filled)).Count() - (s.grid.bombs & required_).Minus(s.grid.filled).Count();
    for (size_t b = 0; b < moves_.size(); ++b)
      if (!(s.used >> b & 1)) slack += reach_[b];
    return slack;
  }
  // The block that stands for `b`'s shape now: the first of its shape not placed.
  bool Stands(const State& s, size_t b) const {
    if (s.used >> b & 1) return false;
    for (size_t a = shape_[b]; a < b; ++a)
      if (shape_[a] == shape_[b] && !(s.used >> a & 1)) return false;
    return true;
  }
  bool Option(const State& s, const Placement& p, size_t b, int slack) const {
    return s.grid.Takes(p) && reach_[b] - (p.cover & required_).Count() <= slack;
  }

  // What the solver sees in `s`: a win, a loss, a forced drop (the one in
  // `choices`), or nothing forced: a guess to make among `choices`.
  // A needed cell that only one block can fill binds that block to it: of
  // its options only those over the cell are left, which can bind others in
  // turn.
  Sight Look(const State& s, std::vector<const Placement*>& choices) {
    const int slack = Slack(s);
    if (slack < 0) return Sight::Lost;
    const TileSet open = required_.Minus(s.grid.filled);
    if (!open.Any() && s.used == All()) return Sight::Won;
    // The options of the block that stands for each shape, and how many
    // blocks of its shape are left.
    std::vector<std::vector<const Placement*>> options(moves_.size());
    std::vector<int> left(moves_.size(), 0), copies(moves_.size(), 0);
    for (size_t b = 0; b < moves_.size(); ++b) left[shape_[b]] += !(s.used >> b & 1);
    for (size_t b = 0; b < moves_.size(); ++b) {
      if (!Stands(s, b)) continue;
      copies[b] = left[shape_[b]];
      for (const Placement& p : moves_[b])
        if (Option(s, p, b, slack)) options[b].push_back(&p);
    }
    // Per cell: the drops over it, and how many blocks could go there.
    auto over = [&](int t, std::vector<const Placement*>* drops, int* blocks, size_t* only) {
      *blocks = 0;
      for (size_t b = 0; b < moves_.size(); ++b) {
        bool any = false;
        for (const Placement* p : options[b])
          if (p->cover.Has(t)) {
            any = true;
            if (drops) drops->push_back(p);
          }
        if (any) {
          *blocks += copies[b];
          *only = b;
        }
      }
    };
    for (bool changed = true; changed;) {
      changed = false;
      bool lost = false;
      open.ForEach([&](int t) {
        int blocks = 0;
        size_t only = 0;
        over(t, nullptr, &blocks, &only);
        if (blocks < (s.grid.bombs.Has(t) ? 2 : 1)) lost = true;
        if (lost || blocks != 1) return;
        auto& bound = options[only];
        const size_t before = bound.size();
        std::erase_if(bound, [&](const Placement* p) { return !p->cover.Has(t); });
        changed = changed || bound.size() != before;
      });
      if (lost) return Sight::Lost;
    }
    std::vector<const Placement*> best, here;
    bool some = false;
    auto consider = [&](const std::vector<const Placement*>& list) {
      if (!some || list.size() < best.size()) {
        best = list;
        some = true;
      }
    };
    open.ForEach([&](int t) {
      here.clear();
      int blocks = 0;
      size_t only = 0;
      over(t, &here, &blocks, &only);
      if (!s.grid.bombs.Has(t))
        consider(here);
      else if (here.size() == 1 && blocks == 2)
        consider(here);  // two like blocks, one drop each: both forced, the first now
      else if (here.size() == 2 && blocks == 2)
        consider({here[0]});  // both covers forced: the first now
    });
    for (size_t b = 0; b < moves_.size(); ++b) {
      if (!Stands(s, b)) continue;
      if (options[b].empty()) return Sight::Lost;
      consider(options[b]);
    }
    choices = best;
    return best.size() == 1 ? Sight::Forced : Sight::Guess;
  }

  // Tries the options in a random order, all orders as likely: with w of the
  // k options winning, a losing one comes before the first winning one with
  // the chance 1/(w+1), and each winning one comes first with the chance 1/w;
  // the last option tried, when it is the only winning one and comes last
  // (chance 1/k), is no guess.
  Outcome Guess(const State& s, const std::vector<const Placement*>& options) {
    std::vector<Outcome> outcomes;
    for (const Placement* p : options) {
      State next = s;
      Place(next, *p);
      outcomes.push_back(Follow(next));
      if (clock_.expired()) return {};
    }
    double winning = 0, losing = 0, w = 0;
    for (const Outcome& o : outcomes) {
      if (o.wins) {
        winning += 1 + o.guesses;
        ++w;
      } else {
        losing += 1 + o.guesses;
      }
    }
    const double k = static_cast<double>(options.size());
    if (w == 0) return {false, losing - 1};  // the last option is no guess
    return {true, losing / (w + 1) + winning / w - (w == 1 ? 1 / k : 0)};
  }

  // Places `p`, a drop of the block whose list holds it.
  void Place(State& s, const Placement& p) const {
    for (size_t b = 0; b < moves_.size(); ++b)
      if (!moves_[b].empty() && &p >= &moves_[b].front() && &p <= &moves_[b].back()) s.used |= 1u << b;
    s.grid.Drop(p);
  }
  uint32_t All() const { return moves_.size() >= 32 ? ~0u : (1u << moves_.size()) - 1; }

  const std::vector<std::vector<Placement>>& moves_;
  TileSet required_;
  SearchClock& clock_;
  std::vector<int> reach_;     // the most needed cells each block's drops cover
  std::vector<size_t> shape_;  // the first block of each block's shape
  static constexpr size_t kMaxKnown =
      kMemoBytes / (sizeof(std::pair<const State, Outcome>) + 3 * sizeof(void*));
  std::unordered_map<State, Outcome, StateHash> known_;
};

}  // namespace

GuessResult MeasureGuesses(const std::vector<std::vector<Placement>>& moves, const TileSet& required,
                           const Grid& start, SearchClock& clock) {
  GuessingSolver solver(moves, required, clock);
  State state{0, start};
  GuessResult result;
  std::vector<const Placement*> choices;
  solver.Force(state, choices, result.forced);
  const Outcome out = solver.Follow(state);
  result.measured = !clock.expired() && out.wins;
  result.guesses = out.guesses;
  return result;
}
