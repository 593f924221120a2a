#include "game/CoverSearch.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "game/StateMemo.h"

SearchClock::SearchClock(double seconds, Progress progress, double progressEvery)
    : start_(std::chrono::steady_clock::now()),
      limit_(seconds),
      progress_(std::move(progress)),
      progressEvery_(progressEvery),
      nextProgress_(progressEvery) {}

double SearchClock::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool SearchClock::Check() {
  if (expired_) return false;
  const double now = seconds();
  if (now >= limit_) {
    expired_ = true;
    return false;
  }
  if (progress_ && now >= nextProgress_) {
    progress_(nodes_, now);
    nextProgress_ = now + progressEvery_;
  }
  return true;
}

namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The table of known states stays under this: past it, the states met take
// the place of deeper ones (StateMemo.h).
constexpr size_t kMemoBytes = 96 << 20;
// The search that gathers a state's winning drops is stopped after this many
// nodes (or the turn's own bound, if smaller); the drops it left are then
// tried one by one.
constexpr uint64_t kGatherNodes = 20000;

template <class Set>
class CoverSearchOn final : public CoverSearch {
 public:
  CoverSearchOn(const std::vector<std::vector<Placement>>& moves, const TileSet& required, SearchClock& clock)
      : moves_(moves.size()),
        byTile_(Set::kMaxTiles),
        required_(required),
        clock_(clock),
        reach_(moves.size()) {
    uint32_t id = 0;
    for (size_t b = 0; b < moves.size(); ++b) {
      for (const Placement& p : moves[b]) {
        const int covers = (Set(p.cover) & required_).Count();
        moves_[b].push_back({b, id++, covers, 0, Set(p.cover), &p});
        reach_[b] = std::max(reach_[b], covers);
      }
      for (Drop& d : moves_[b]) d.waste = reach_[b] - d.covers;
    }
    for (const auto& drops : moves_)
      for (const Drop& d : drops) {
        byId_.push_back(&d);
        d.cover.ForEach([&](int t) { byTile_[t].push_back(&d); });
        if (byWaste_.size() <= static_cast<size_t>(d.waste)) byWaste_.resize(d.waste + 1);
        byWaste_[d.waste].push_back(&d);
      }
    FindAlike();
    all_ = moves.size() >= 32 ? ~0u : (1u << moves.size()) - 1;
    words_ = std::max<size_t>((id + 63) / 64, 1);  // a word even for a level with no drop
    tileMask_.assign(Set::kMaxTiles * words_, 0);
    blockMask_.assign(moves.size() * words_, 0);
    wasteMask_.assign(byWaste_.size() * words_, 0);
    for (const Drop* d : byId_) {
      cellsAt_.push_back(static_cast<uint32_t>(cells_.size()));
      d->cover.ForEach([&](int t) {
        cells_.push_back(static_cast<uint16_t>(t));
        tileMask_[t * words_ + d->id / 64] |= 1ull << (d->id % 64);
      });
      blockMask_[d->block * words_ + d->id / 64] |= 1ull << (d->id % 64);
      blockOf_.push_back(static_cast<uint32_t>(d->block));
      wasteMask_[d->waste * words_ + d->id / 64] |= 1ull << (d->id % 64);
    }
    cellsAt_.push_back(static_cast<uint32_t>(cells_.size()));
    stride_ = Set::kMaxTiles + moves.size();
    usableFrames_.assign((moves.size() + 1) * words_, 0);
    countFrames_.assign((moves.size() + 1) * stride_, 0);
    Frame(0);
    scratch_.assign((moves.size() + 1) * words_, 0);
    options_.resize(moves.size() + 1);
    memo_.emplace(words_, kMemoBytes);
  }

  uint64_t Count(const Grid& start, uint64_t cap, uint64_t nodes, bool* stopped) override {
    Reset(start, 0);
    chosen_.assign(moves_.size(), nullptr);
    first_.clear();
    if (!First()) return 0;
    cap = std::max<uint64_t>(cap, 1);
    if (cap == 1) return 1;
    std::vector<uint64_t> drops(words_);
    StopAfter(nodes);
    const uint64_t count = Explore(cap, drops.data()).count;
    if (stopped && Stopped()) *stopped = true;
    StopAfter(0);
    return std::min(cap, std::max<uint64_t>(count, 1));
  }
  const std::vector<const Placement*>& first() const override { return first_; }

  Leads Winning(const Grid& grid, uint32_t used, const Leads* within, uint64_t nodes) override {
    Reset(grid, used);
    const uint64_t end = nodes > 0 ? clock_.nodes() + nodes : UINT64_MAX;
    wins_.assign(words_, 0);
    open_.assign(words_, 0);
    // The drops to find out: those that may win by the slack, could win from
    // the state before, and do not lose at once.
    for (size_t b = 0; b < moves_.size(); ++b)
      for (size_t i = 0; i < moves_[b].size(); ++i) {
        const Drop& d = moves_[b][i];
        if (Usable(d) && !(within && (*within)[b][i] == Lead::Loses) && !LosesAtOnce(d)) Add(open_, d.id);
      }
    stopAt_ = std::min(end, clock_.nodes() + kGatherNodes);
    Gather();
    const bool whole = !clock_.expired() && clock_.nodes() <= stopAt_;
    // Stopped: each drop left is searched alone, as long as the turn may.
    stopAt_ = end;
    for (const Drop* d : byId_) {
      if (whole || Stopped()) break;
      if (!Has(open_.data(), d->id)) continue;
      const size_t mark = Place(*d);
      const Known k = Explore(1, wins_.data());
      Take(mark);
      if (k.count > 0) Mark(wins_.data(), *d);
      if (k.count > 0 || k.exact) {
        Clear(open_, d->id);
        for (uint32_t id : alike_[d->id]) Clear(open_, id);
      }
      for (size_t w = 0; w < words_; ++w) open_[w] &= ~wins_[w];
    }
    StopAfter(0);
    Leads out(moves_.size());
    for (size_t b = 0; b < moves_.size(); ++b) {
      out[b].assign(moves_[b].size(), Lead::Loses);
      for (size_t i = 0; i < moves_[b].size(); ++i) {
        const Drop& d = moves_[b][i];
        if (!whole && Has(open_.data(), d.id)) out[b][i] = Lead::Unchecked;
        if (Free(d) && Has(wins_.data(), d.id)) out[b][i] = Lead::Wins;
      }
    }
    return out;
  }

  bool Wins(const Grid& grid, uint32_t used, size_t block, size_t drop) override {
    Reset(grid, used);
    const Drop& d = moves_[block][drop];
    if (!Usable(d)) return false;
    std::vector<uint64_t> drops(words_);
    const size_t mark = Place(d);
    const bool wins = Explore(1, drops.data()).count > 0;
    Take(mark);
    return wins;
  }

 private:
  struct Drop {
    size_t block;
    uint32_t id;  // its bit in a set of drops
    int covers;   // the needed cells it covers
    // How many fewer than the block's best drop: cells over the sky or on
    // hold cells a win does not need.
    int waste;
    Set cover;
    const Placement* placement;
  };
  // The blocks placed and the capacity left: one cover for a free cell, two
  // for a bomb cell not yet set off.
  struct State {
    uint32_t used;
    Set need1, need2;
    bool operator==(const State&) const = default;
  };
  struct StateHash {
    size_t operator()(const State& s) const {
      uint64_t h = Mix(s.used);
      for (size_t i = 0; i < static_cast<size_t>(Set::kMaxTiles / 64); ++i)
        h = Mix(h ^ s.need1.word(i) ^ Mix(s.need2.word(i)));
      return static_cast<size_t>(h);
    }
  };
  using Known = KnownState;

  static bool Has(const uint64_t* drops, uint32_t id) { return drops[id / 64] >> (id % 64) & 1; }
  static void Add(std::vector<uint64_t>& drops, uint32_t id) { drops[id / 64] |= 1ull << (id % 64); }
  static void Clear(std::vector<uint64_t>& drops, uint32_t id) { drops[id / 64] &= ~(1ull << (id % 64)); }

  // Blocks with the same drops are alike: which of them stands where never
  // changes what can follow. So a state is remembered by how many of each
  // kind are placed (the first ones of the kind stand for them), and a drop
  // that wins stands for the same drop of every block alike (of those not
  // placed, which is all a state asks of it): each set of drops is kept
  // with all of those, whichever alike blocks the state that found it had.
  void FindAlike() {
    alike_.assign(byId_.size(), {});
    std::vector<bool> taken(moves_.size(), false);
    for (size_t a = 0; a < moves_.size(); ++a) {
      if (taken[a]) continue;
      std::vector<uint32_t> kind{static_cast<uint32_t>(a)};
      for (size_t b = a + 1; b < moves_.size(); ++b)
        if (!taken[b] && SameDrops(moves_[a], moves_[b])) {
          kind.push_back(static_cast<uint32_t>(b));
          taken[b] = true;
        }
      if (kind.size() < 2) continue;
      for (uint32_t b : kind) alikeBlocks_ |= 1u << b;
      kinds_.push_back(kind);
      for (const Drop& d : moves_[a]) {
        std::vector<uint32_t> same;
        for (uint32_t b : kind)
          for (const Drop& e : moves_[b])
            if (e.cover == d.cover) same.push_back(e.id);
        for (uint32_t id : same)
          for (uint32_t other : same)
            if (other != id) alike_[id].push_back(other);
      }
    }
  }
  static bool SameDrops(const std::vector<Drop>& a, const std::vector<Drop>& b) {
    if (a.size() != b.size()) return false;
    for (const Drop& d : a)
      if (std::none_of(b.begin(), b.end(), [&](const Drop& e) { return e.cover == d.cover; })) return false;
    return true;
  }
  uint32_t Canonical(uint32_t used) const {
    uint32_t out = used & ~alikeBlocks_;
    for (const std::vector<uint32_t>& kind : kinds_) {
      size_t placed = 0;
      for (uint32_t b : kind) placed += used >> b & 1;
      for (size_t k = 0; k < placed; ++k) out |= 1u << kind[k];
    }
    return out;
  }
  void Mark(uint64_t* drops, const Drop& d) const {
    drops[d.id / 64] |= 1ull << (d.id % 64);
    for (uint32_t id : alike_[d.id]) drops[id / 64] |= 1ull << (id % 64);
  }

  // A search stops once it has visited `nodes` more (0: it does not).
  void StopAfter(uint64_t nodes) { stopAt_ = nodes > 0 ? clock_.nodes() + nodes : UINT64_MAX; }
  bool Stopped() const { return clock_.expired() || clock_.nodes() > stopAt_; }
  bool Tick() { return clock_.Tick() && clock_.nodes() <= stopAt_; }

  // Whether the state after `d` has a cell or block nothing can fill.
  bool LosesAtOnce(const Drop& d) {
    const size_t mark = Place(d);
    bool loses = slack_ < 0;
    if (!loses && used_ == all_) {
      loses = (need1_ & required_).Any();
    } else if (!loses) {
      Options(probe_);
      loses = probe_.empty();
    }
    Take(mark);
    return loses;
  }

  // Whether a drop not yet found out may still be placed below this state:
  // one of those placed on the way here, or one still usable.
  bool Open() const {
    for (size_t w = 0; w < words_; ++w)
      if (usable_[w] & open_[w]) return true;
    for (const Drop* d : path_)
      if (Has(open_.data(), d->id)) return true;
    return false;
  }
  void Found(const uint64_t* drops) {
    for (size_t w = 0; w < words_; ++w) {
      wins_[w] |= drops[w];
      open_[w] &= ~drops[w];
    }
  }
  void FoundPath() {
    for (const Drop* d : path_) {
      Mark(wins_.data(), *d);
      for (uint32_t id : alike_[d->id]) Clear(open_, id);
      Clear(open_, d->id);
    }
  }

  // Searches the state for the winning sets that hold drops not yet found
  // out, and marks the drops of those it meets as winning: a branch where no
  // such drop can be placed is passed over. 1 when it met a winning set, 0
  // when none completes the state, -1 when it does not know (it passed a
  // branch over or was stopped).
  int Gather() {
    if (!Tick()) return -1;
    if (used_ == all_) {
      if ((need1_ & required_).Any()) return 0;
      FoundPath();
      return 1;
    }
    if (slack_ < 0) return 0;
    if (const Known* k = Find()) {
      if (k->count == 0) return 0;
      FoundPath();
      Found(found_);
      if (k->exact) return 1;
    }
    if (!Open()) return -1;
    std::vector<const Drop*>& options = options_[path_.size()];
    Options(options);
    int result = 0;
    bool unknown = false;
    for (const Drop* d : options) {
      if (!Open()) {
        unknown = true;
        break;
      }
      const size_t mark = Place(*d);
      const int below = Gather();
      Take(mark);
      if (below > 0) result = 1;
      if (below < 0) unknown = true;
    }
    if (result == 0 && !unknown && !Stopped()) Remember({}, nullptr);
    return result > 0 ? 1 : unknown ? -1 : 0;
  }
  bool Free(const Drop& d) const { return !(used_ >> d.block & 1) && d.cover.Within(need1_); }
  bool Usable(const Drop& d) const { return Has(usable_, d.id); }

  // The state of `grid` with the blocks of `used` placed; the drops worth
  // trying counted anew.
  void Reset(const Grid& grid, uint32_t used) {
    need1_ = Set::First(Set::kMaxTiles).Minus(Set(grid.filled));
    need2_ = Set(grid.bombs).Minus(Set(grid.filled));
    used_ = used;
    slack_ = -(need1_ & required_).Count() - (need2_ & required_).Count();
    for (size_t b = 0; b < moves_.size(); ++b)
      if (!(used >> b & 1)) slack_ += reach_[b];
    Frame(0);
    std::fill(usable_, usable_ + words_, 0);
    std::fill(cellCount_, cellCount_ + stride_, 0);
    path_.clear();
    for (const auto& drops : moves_)
      for (const Drop& d : drops)
        if (Free(d) && d.waste <= slack_) Revive(d.id);
  }
  void Frame(size_t frame) {
    frame_ = frame;
    usable_ = &usableFrames_[frame * words_];
    cellCount_ = &countFrames_[frame * stride_];
    blockCount_ = cellCount_ + Set::kMaxTiles;
  }
  void Revive(uint32_t id) {
    usable_[id / 64] |= 1ull << (id % 64);
    for (uint32_t c = cellsAt_[id]; c < cellsAt_[id + 1]; ++c) ++cellCount_[cells_[c]];
    ++blockCount_[blockOf_[id]];
  }
  // Makes the drops of `mask` that are still usable useless.
  void Kill(const uint64_t* mask) {
    for (size_t w = 0; w < words_; ++w) {
      const uint64_t killed = usable_[w] & mask[w];
      usable_[w] &= ~killed;
      for (uint64_t m = killed; m; m &= m - 1) {
        const uint32_t id = static_cast<uint32_t>(w * 64 + std::countr_zero(m));
        for (uint32_t c = cellsAt_[id]; c < cellsAt_[id + 1]; ++c) --cellCount_[cells_[c]];
        --blockCount_[blockOf_[id]];
      }
    }
  }
  // Places `d` and keeps the counts of the drops still worth trying; the
  // mark to take it back by.
  size_t Place(const Drop& d) {
    const size_t mark = frame_;
    saved_.push_back({used_, need1_, need2_, slack_});
    Frame(frame_ + 1);
    std::copy(usable_ - words_, usable_, usable_);
    std::copy(cellCount_ - stride_, cellCount_, cellCount_);
    Kill(&blockMask_[d.block * words_]);
    d.cover.Minus(need2_).ForEach([&](int t) { Kill(&tileMask_[t * words_]); });
    need1_ = need1_.Minus(d.cover.Minus(need2_));
    need2_ = need2_.Minus(d.cover);
    used_ |= 1u << d.block;
    for (int w = std::max(slack_ - d.waste + 1, 0); w <= slack_ && w < static_cast<int>(byWaste_.size()); ++w)
      Kill(&wasteMask_[w * words_]);
    slack_ -= d.waste;
    path_.push_back(&d);
    return mark;
  }
  void Take(size_t mark) {
    Frame(mark);
    used_ = saved_.back().used;
    need1_ = saved_.back().need1;
    need2_ = saved_.back().need2;
    slack_ = saved_.back().slack;
    saved_.pop_back();
    path_.pop_back();
  }

  // What is known of the state searched, or null; the set of the drops of
  // its winning sets (when it has some) at `found_`.
  const Known* Find() {
    return memo_->Find({Canonical(used_), need1_, need2_}, hit_, found_) ? &hit_ : nullptr;
  }
  void Remember(Known k, const uint64_t* drops) { memo_->Keep({Canonical(used_), need1_, need2_}, k, drops); }

  // The first winning set in the order the game's autoplay has always played
  // it: the needed cell with the fewest drops that fit first (once no needed
  // cell is left, the blocks left in order), each cell's drops in block
  // order. Drops and states known to lead nowhere are passed over, which
  // keeps the order.
  bool First() {
    if (!clock_.Tick() || slack_ < 0) return false;
    if (const Known* k = Find(); k && k->count == 0) return false;
    bool found = false;
    auto branch = [&](const Drop& d) {
      if (d.waste > slack_) return false;
      chosen_[d.block] = d.placement;
      const size_t mark = Place(d);
      found = First();
      Take(mark);
      if (!found) chosen_[d.block] = nullptr;
      return found;
    };
    const Set open = need1_ & required_;
    if (!open.Any()) {
      const size_t next = std::countr_one(used_);
      if (next >= moves_.size()) {
        first_ = chosen_;
        return true;
      }
      // Every hold cell is covered but a block is left: it may still go where
      // it fills nothing the level needs.
      for (const Drop& d : moves_[next])
        if (Free(d) && branch(d)) return true;
    } else {
      int best = -1;
      size_t bestOptions = SIZE_MAX;
      open.ForEach([&](int t) {
        if (bestOptions == 0) return;
        size_t options = 0;
        for (const Drop* d : byTile_[t]) {
          if (options >= bestOptions) break;
          if (Free(*d)) ++options;
        }
        if (options < bestOptions) {
          best = t;
          bestOptions = options;
        }
      });
      if (bestOptions > 0)
        for (const Drop* d : byTile_[best])
          if (Free(*d) && branch(*d)) return true;
    }
    if (!clock_.expired()) Remember({}, nullptr);
    return false;
  }

  // The drops worth trying on what has the fewest of them among the cells
  // that take exactly one more cover and the blocks left; none when some
  // cell or block has none, or a bomb cell still to be set off has fewer
  // than the two it needs. Every winning set holds exactly one of them.
  void Options(std::vector<const Drop*>& out) const {
    out.clear();
    int bestCell = -1, bestBlock = -1, bestOptions = INT32_MAX;
    bool dead = false;
    (need1_.Minus(need2_) & required_).ForEach([&](int t) {
      if (cellCount_[t] < bestOptions) {
        bestOptions = cellCount_[t];
        bestCell = t;
      }
    });
    (need2_ & required_).ForEach([&](int t) { dead = dead || cellCount_[t] < 2; });
    for (size_t b = 0; b < moves_.size(); ++b)
      if (!(used_ >> b & 1) && blockCount_[b] < bestOptions) {
        bestOptions = blockCount_[b];
        bestBlock = static_cast<int>(b);
        bestCell = -1;
      }
    if (dead || bestOptions == 0) return;
    if (bestBlock >= 0 && bestCell < 0) {
      for (const Drop& d : moves_[bestBlock])
        if (Usable(d)) out.push_back(&d);
    } else if (bestCell >= 0) {
      for (const Drop* d : byTile_[bestCell])
        if (Usable(*d)) out.push_back(d);
    }
  }

  // Counts the winning sets that complete the state, stopping once there are
  // `limit` (each is counted once, since the options split them), and adds
  // the drops of those it found to `drops`.
  Known Explore(uint64_t limit, uint64_t* drops) {
    if (!Tick()) return {0, false};
    if (used_ == all_) return {(need1_ & required_).Any() ? 0u : 1u, true};
    if (slack_ < 0) return {};
    if (const Known* k = Find(); k && (k->exact || k->count >= limit)) {
      if (k->count > 0)
        for (size_t w = 0; w < words_; ++w) drops[w] |= found_[w];
      return *k;
    }
    // One set of drops and one list of options a depth: each level places
    // one more block.
    const size_t depth = std::popcount(used_);
    uint64_t* mine = &scratch_[depth * words_];
    std::fill(mine, mine + words_, 0);
    std::vector<const Drop*>& options = options_[depth];
    Options(options);
    Known here;
    for (const Drop* d : options) {
      if (here.count >= limit) {
        here.exact = false;
        break;
      }
      const size_t mark = Place(*d);
      const Known next = Explore(limit - here.count, mine);
      Take(mark);
      if (next.count > 0) Mark(mine, *d);
      here.count = next.count > UINT64_MAX - here.count ? UINT64_MAX : here.count + next.count;
      here.exact = here.exact && next.exact;
    }
    if (!Stopped()) Remember(here, mine);
    for (size_t w = 0; w < words_; ++w) drops[w] |= mine[w];
    return here;
  }

  struct Saved {
    uint32_t used;
    Set need1, need2;
    int slack;
  };

  std::vector<std::vector<Drop>> moves_;
  // The drops that cover each cell, and those of each waste, block by block.
  std::vector<std::vector<const Drop*>> byTile_, byWaste_;
  std::vector<const Drop*> byId_;  // every drop, block by block
  // The same as sets of drops (`words_` a set), and the cells of each drop.
  std::vector<uint64_t> tileMask_, blockMask_, wasteMask_;
  std::vector<uint16_t> cells_;
  std::vector<uint32_t> cellsAt_;  // where each drop's cells start in `cells_`
  std::vector<uint32_t> blockOf_;
  // The kinds of alike blocks (of two or more), the blocks of those kinds,
  // and the same drop of the blocks alike, by drop.
  std::vector<std::vector<uint32_t>> kinds_;
  uint32_t alikeBlocks_ = 0;
  std::vector<std::vector<uint32_t>> alike_;
  Set required_;
  SearchClock& clock_;
  std::vector<int> reach_;  // the most needed cells each block's drops cover
  uint32_t all_ = 0;
  size_t words_ = 1;  // of a set of drops

  // The state searched: the blocks placed, the capacity left, the slack, and
  // the drops still worth trying with their counts a cell and a block. In a
  // winning set the blocks left cover exactly the covers still needed, so
  // what their best drops would cover beyond that (the slack) is all the
  // waste the set can have: below zero no set wins, and a drop that wastes
  // more is of no use.
  uint32_t used_ = 0;
  Set need1_, need2_;
  int slack_ = 0;
  // They are kept a frame a depth (placing copies them one deeper, taking
  // back returns to the frame before).
  uint64_t* usable_ = nullptr;
  int* cellCount_ = nullptr;
  int* blockCount_ = nullptr;
  size_t frame_ = 0, stride_ = 0;
  std::vector<uint64_t> usableFrames_;
  std::vector<int> countFrames_;  // a cell's count, then a block's, a frame
  std::vector<Saved> saved_;
  std::vector<const Drop*> path_;  // the drops placed since the state was set
  uint64_t stopAt_ = UINT64_MAX;   // the node past which a search stops

  // What the search of a state's winning drops found: the drops met in
  // winning sets, and those not found out yet.
  std::vector<uint64_t> wins_, open_;
  std::vector<const Drop*> probe_;

  std::vector<const Placement*> chosen_, first_;
  std::optional<StateMemo<State, StateHash>> memo_;
  Known hit_;
  const uint64_t* found_ = nullptr;
  std::vector<uint64_t> scratch_;                  // a set of drops a depth
  std::vector<std::vector<const Drop*>> options_;  // a list of options a depth
};

}  // namespace

std::unique_ptr<CoverSearch> CoverSearch::For(const std::vector<std::vector<Placement>>& moves,
                                              const TileSet& required, int cells, SearchClock& clock) {
  if (cells <= BasicTileSet<1>::kMaxTiles)
    return std::make_unique<CoverSearchOn<BasicTileSet<1>>>(moves, required, clock);
  if (cells <= BasicTileSet<2>::kMaxTiles)
    return std::make_unique<CoverSearchOn<BasicTileSet<2>>>(moves, required, clock);
  return std::make_unique<CoverSearchOn<TileSet>>(moves, required, clock);
}
