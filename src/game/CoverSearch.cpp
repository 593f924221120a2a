#include "game/CoverSearch.h"

#include <bit>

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

CoverSearch::CoverSearch(const std::vector<std::vector<Placement>>& moves, const TileSet& required,
                         SearchClock& clock)
    : moves_(moves), required_(required), clock_(clock), byTile_(TileSet::kMaxTiles), floor_(TileSet::kMaxTiles, 0) {
  for (size_t b = 0; b < moves_.size(); ++b)
    for (const Placement& p : moves_[b]) p.cover.ForEach([&](int t) { byTile_[t].emplace_back(b, &p); });
}

uint64_t CoverSearch::Run(const Grid& start, uint32_t used, uint64_t cap) {
  // Capacity left per hold cell: one cover for a free cell, two for a bomb.
  need1_ = TileSet::First(TileSet::kMaxTiles).Minus(start.filled);
  need2_ = start.bombs.Minus(start.filled);
  need2Floor_ = TileSet();
  std::fill(floor_.begin(), floor_.end(), 0);
  chosen_.assign(moves_.size(), nullptr);
  first_.clear();
  count_ = 0;
  cap_ = std::max<uint64_t>(cap, 1);
  Recurse(used);
  return count_;
}

bool CoverSearch::Fits(size_t b, const Placement& p) const {
  if (!p.cover.Within(need1_)) return false;
  if (cap_ == 1) return true;  // the pairing only keeps counts exact
  // A bomb cell's second cover must come from a later block than its first,
  // so that each pair of covers is searched once.
  bool fits = true;
  (p.cover & need2Floor_).ForEach([&](int t) { fits = fits && static_cast<int>(b) >= floor_[t]; });
  return fits;
}

void CoverSearch::Recurse(uint32_t used) {
  if (count_ >= cap_ || !clock_.Tick()) return;
  if (cap_ == 1) {
    const Key key{used, need1_, need2_};
    if (dead_.count(key)) return;
    Search(used);
    if (count_ == 0 && !clock_.expired() && dead_.size() < kMaxDeadStates) dead_.insert(key);
    return;
  }
  Search(used);
}

void CoverSearch::Search(uint32_t used) {
  const TileSet open = need1_ & required_;
  if (!open.Any()) {
    const size_t next = std::countr_one(used);
    if (next >= moves_.size()) {
      if (count_++ == 0) first_ = chosen_;
      return;
    }
    // Every hold cell is covered but a block is left: it may still go where
    // it fills nothing the level needs.
    for (const Placement& p : moves_[next])
      if (Fits(next, p)) Branch(used, next, p, -1);
    return;
  }
  // The needed hold cell with the fewest drops that can cover it.
  int best = -1;
  size_t bestOptions = SIZE_MAX;
  bool dead = false;
  open.ForEach([&](int t) {
    if (dead) return;
    size_t options = 0;
    for (const auto& [b, p] : byTile_[t]) {
      if (options >= bestOptions) break;
      if (!(used >> b & 1) && Fits(b, *p)) ++options;
    }
    if (options < bestOptions) {
      best = t;
      bestOptions = options;
      dead = options == 0;
    }
  });
  if (dead) return;
  for (const auto& [b, p] : byTile_[best])
    if (!(used >> b & 1) && Fits(b, *p)) Branch(used, b, *p, best);
}

void CoverSearch::Branch(uint32_t used, size_t b, const Placement& p, int tile) {
  const TileSet n1 = need1_, n2 = need2_, nf = need2Floor_;
  int savedFloor = 0;
  // A bomb cell's two covers are one pair, whichever comes first: when the
  // search picks the first of them here, the second must be a later block.
  const bool pairs = cap_ > 1 && tile >= 0 && need2_.Has(tile);
  if (pairs) {
    savedFloor = floor_[tile];
    floor_[tile] = static_cast<int>(b) + 1;
    need2Floor_.Set(tile);
  }
  need1_ = need1_.Minus(p.cover.Minus(need2_));
  need2_ = need2_.Minus(p.cover);
  chosen_[b] = &p;
  Recurse(used | (1u << b));
  chosen_[b] = nullptr;
  need1_ = n1;
  need2_ = n2;
  need2Floor_ = nf;
  if (pairs) floor_[tile] = savedFloor;
}
