// The solver's model of a level once every drop has been measured on the
// pieces: which hold cells each drop of each block covers, and the search for
// the sets of drops that win.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/TileSet.h"

// What one drop of a block does: the hold cells its cells land on (a drop over
// ground or over nothing but sky is never kept), and the cell the game snaps by.
struct Placement {
  int anchorCell = 0;
  int anchorTile = 0;
  TileSet cover;
};

// The tiles' state as drops change it, by the game's rule: a drop may not
// cover a filled cell; a cell landing on a bomb is destroyed and leaves its
// hold cell free (the bomb is gone); every other cell fills the hold cell.
struct Grid {
  TileSet filled;
  TileSet bombs;
  bool Takes(const Placement& p) const { return !p.cover.Meets(filled); }
  void Drop(const Placement& p) {
    filled = filled | p.cover.Minus(bombs);
    bombs = bombs.Minus(p.cover);
  }
  bool operator==(const Grid&) const = default;
};

// The time one level's searches may take, shared by all of them: counts the
// nodes visited and now and then looks at the clock and tells how far it got.
class SearchClock {
 public:
  using Progress = std::function<void(uint64_t nodes, double seconds)>;
  SearchClock(double seconds, Progress progress, double progressEvery = 2.0);
  // One more node; false once the time is up (and from then on). The clock
  // is read at the first node and then every 4096.
  bool Tick() { return (nodes_++ & 4095) != 0 ? !expired_ : Check(); }
  bool expired() const { return expired_; }
  uint64_t nodes() const { return nodes_; }
  double seconds() const;

 private:
  bool Check();
  std::chrono::steady_clock::time_point start_;
  double limit_;
  Progress progress_;
  double progressEvery_, nextProgress_;
  uint64_t nodes_ = 0;
  bool expired_ = false;
};

// Under the drop rule the order of the drops never decides a level: in a
// winning sequence every plain hold cell is covered exactly once and every bomb
// cell exactly twice (a third cover, like a second on a plain cell, is
// refused), and any order of such a set of drops is valid. So the search looks
// for those sets (exact covers with a bomb cell counted twice).
class CoverSearch {
 public:
  // `moves[b]`: every drop of block b; `required`: the cells a win must fill.
  CoverSearch(const std::vector<std::vector<Placement>>& moves, const TileSet& required, SearchClock& clock);

  // Winning sets of drops of the blocks not in `used`, from `start`, at most
  // `cap`; the first found is kept. Stops early when the clock runs out.
  uint64_t Run(const Grid& start, uint32_t used, uint64_t cap);
  // The first winning set: one drop per block (none for blocks in `used`).
  const std::vector<const Placement*>& first() const { return first_; }
  size_t blocks() const { return moves_.size(); }

 private:
  // A state of the search: the blocks used and the capacity left.
  struct Key {
    uint32_t used;
    TileSet need1, need2;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return k.need1.Hash() * 31 ^ k.need2.Hash() ^ k.used; }
  };
  static constexpr size_t kMaxDeadStates = 1 << 19;  // about 50 MB at most

  bool Fits(size_t b, const Placement& p) const;
  void Recurse(uint32_t used);
  void Search(uint32_t used);
  void Branch(uint32_t used, size_t b, const Placement& p, int tile);

  const std::vector<std::vector<Placement>>& moves_;
  TileSet required_;
  SearchClock& clock_;
  // The drops that cover each cell, block by block.
  std::vector<std::vector<std::pair<size_t, const Placement*>>> byTile_;
  uint64_t cap_ = 1;
  TileSet need1_, need2_, need2Floor_;
  std::vector<int> floor_;
  std::vector<const Placement*> chosen_, first_;
  uint64_t count_ = 0;
  // When one winning set is all that is asked, states known to lead nowhere,
  // kept from run to run (the odds' walks ask about many close states).
  std::unordered_set<Key, KeyHash> dead_;
};
