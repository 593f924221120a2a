// The solver's model of a level once every drop has been measured on the
// pieces: which hold cells each drop of each block covers, and the search for
// the sets of drops that win.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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
//
// A state is the blocks placed and the capacity each cell has left. Every
// state the search meets is remembered with what it learnt there: how many
// winning sets complete it (or at least how many, where it stopped early)
// and, where it knows them all, which drops they use. So each completion is
// counted once however many ways lead to its state.
//
// Which drops of a state lead to a win is found by one search of the state
// that gathers the drops of the winning sets it meets and passes over every
// branch where no drop not yet known can still be placed (the drops a branch
// can still place hold all those of its winning sets). When that search runs
// to its end, every drop it did not meet in a winning set cannot win; when
// it is stopped, the drops left are each searched alone.
class CoverSearch {
 public:
  // What a drop from a state leads to: a win, no win, or not found out
  // within the work a turn was given.
  enum class Lead : uint8_t { Loses, Wins, Unchecked };
  // Drop i of block b leads to `leads[b][i]` (Loses for the blocks placed).
  using Leads = std::vector<std::vector<Lead>>;

  // `moves[b]`: every drop of block b; `required`: the cells a win must fill;
  // `cells`: how many cells the drops meet (the search's cell set is the
  // smallest that holds them). The moves must outlive the search.
  static std::unique_ptr<CoverSearch> For(const std::vector<std::vector<Placement>>& moves,
                                          const TileSet& required, int cells, SearchClock& clock);
  virtual ~CoverSearch() = default;

  // Winning sets of drops from `start`, no block placed yet, counted up to
  // `cap` or until `nodes` more nodes were searched (0: no such bound, and
  // `stopped` is then left alone); at least that many when the cap, the
  // nodes (`stopped` set) or the clock stopped the count.
  virtual uint64_t Count(const Grid& start, uint64_t cap, uint64_t nodes = 0, bool* stopped = nullptr) = 0;
  // The winning set the game's autoplay plays, found first by a search that
  // fills the needed cell with the fewest drops first, each cell's drops in
  // block order: one drop per block, or none when no set wins.
  virtual const std::vector<const Placement*>& first() const = 0;
  // Where each drop the game would take from `grid`, with the blocks in
  // `used` placed, leads. `within`: what the drops led to from the state
  // before this one, or null: a drop that could not win there cannot win
  // here (the winning sets from here are winning sets from there). `nodes`:
  // the most nodes to search (0: as many as it takes); the drops not found
  // out by then are Unchecked. Not to be trusted once the clock ran out.
  virtual Leads Winning(const Grid& grid, uint32_t used, const Leads* within = nullptr,
                        uint64_t nodes = 0) = 0;
  // Whether drop `drop` of block `block` from `grid` (the blocks in `used`
  // placed) leads to a win, searched to the end (or the clock's).
  virtual bool Wins(const Grid& grid, uint32_t used, size_t block, size_t drop) = 0;
};
