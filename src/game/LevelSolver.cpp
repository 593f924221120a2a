#include "game/LevelSolver.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/physics/BoxCollider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/PointCast.h"

namespace {

// What one drop of a block does, measured on the pieces: the hold cells its
// cells land on (a drop over ground or over nothing but sky is never kept).
struct Placement {
  int anchorCell = 0;
  int anchorTile = 0;
  uint64_t cover = 0;
};

// The tiles' state as drops change it, by the game's rule: a drop may not
// cover a filled cell; a cell landing on a bomb is destroyed and leaves its
// hold cell free (the bomb is gone); every other cell fills the hold cell.
struct Grid {
  uint64_t filled = 0;
  uint64_t bombs = 0;
  bool Drop(const Placement& p) {
    if (p.cover & filled) return false;
    filled |= p.cover & ~bombs;
    bombs &= ~p.cover;
    return true;
  }
};

constexpr int kMaxTiles = 64;
constexpr int kMaxBlocks = 32;

uint64_t SaturatingMul(uint64_t a, uint64_t b, uint64_t cap) {
  if (a == 0 || b == 0) return 0;
  return a > cap / b ? cap : std::min(cap, a * b);
}

// Under that rule the order of the drops never decides a level: in a winning
// sequence every plain hold cell is covered exactly once and every bomb cell
// exactly twice (a third cover, like a second on a plain cell, is refused),
// and any order of such a set of drops is valid. So the search looks for
// those sets (exact covers with a bomb cell counted twice), and every order of
// one of them is a winning sequence.
class CoverSearch {
 public:
  CoverSearch(const std::vector<std::vector<Placement>>& moves, uint64_t required, Grid start, uint64_t cap)
      : moves_(moves), required_(required), cap_(cap) {
    // Capacity left per hold cell: one cover for a free cell, two for a bomb.
    need1_ = ~start.filled;
    need2_ = start.bombs & ~start.filled;
    floor_.fill(0);
    chosen_.assign(moves_.size(), nullptr);
  }

  // Winning sets of drops, at most the cap; the first found is kept.
  uint64_t Run() {
    Recurse(0);
    return count_;
  }
  const std::vector<const Placement*>& first() const { return first_; }

 private:
  bool Fits(size_t b, const Placement& p) const {
    if (p.cover & ~need1_) return false;
    for (uint64_t m = p.cover & need2Floor_; m; m &= m - 1)
      if (static_cast<int>(b) < floor_[std::countr_zero(m)]) return false;
    return true;
  }

  void Recurse(uint32_t used) {
    if (count_ >= cap_) return;
    const uint64_t open = need1_ & required_;
    if (!open) {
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
    for (uint64_t m = open; m; m &= m - 1) {
      const int t = std::countr_zero(m);
      size_t options = 0;
      for (size_t b = 0; b < moves_.size() && options < bestOptions; ++b) {
        if (used & (1u << b)) continue;
        for (const Placement& p : moves_[b])
          if ((p.cover >> t & 1) && Fits(b, p)) ++options;
      }
      if (options < bestOptions) {
        best = t;
        bestOptions = options;
        if (options == 0) return;
      }
    }
    for (size_t b = 0; b < moves_.size(); ++b) {
      if (used & (1u << b)) continue;
      for (const Placement& p : moves_[b])
        if ((p.cover >> best & 1) && Fits(b, p)) Branch(used, b, p, best);
    }
  }

  void Branch(uint32_t used, size_t b, const Placement& p, int tile) {
    const uint64_t n1 = need1_, n2 = need2_, nf = need2Floor_;
    int savedFloor = 0;
    // A bomb cell's two covers are one pair, whichever comes first: when the
    // search picks the first of them here, the second must be a later block.
    const bool pairs = tile >= 0 && (need2_ >> tile & 1);
    if (pairs) {
      savedFloor = floor_[tile];
      floor_[tile] = static_cast<int>(b) + 1;
      need2Floor_ |= 1ull << tile;
    }
    need1_ &= ~(p.cover & ~need2_);
    need2_ &= ~p.cover;
    chosen_[b] = &p;
    Recurse(used | (1u << b));
    chosen_[b] = nullptr;
    need1_ = n1;
    need2_ = n2;
    need2Floor_ = nf;
    if (pairs) floor_[tile] = savedFloor;
  }

  const std::vector<std::vector<Placement>>& moves_;
  uint64_t required_;
  uint64_t cap_;
  uint64_t need1_ = 0, need2_ = 0, need2Floor_ = 0;
  std::array<int, kMaxTiles> floor_{};
  std::vector<const Placement*> chosen_, first_;
  uint64_t count_ = 0;
};

// Index of every hold cell a drop can land on: the grid's tiles first, then
// any other hold cell the casts meet (they can be filled, but a win does not
// need them).
class TileIndex {
 public:
  explicit TileIndex(const HoldManager& hold) {
    for (const auto& t : hold.tiles)
      if (HoldTile* tile = t.get()) Add(tile);
    required_ = index_.size();
  }
  int Of(HoldTile* tile) {
    auto it = index_.find(tile);
    return it != index_.end() ? it->second : Add(tile);
  }
  const std::vector<HoldTile*>& tiles() const { return tiles_; }
  size_t required() const { return required_; }

 private:
  int Add(HoldTile* tile) {
    const int i = static_cast<int>(tiles_.size());
    index_.emplace(tile, i);
    tiles_.push_back(tile);
    return i;
  }
  std::map<HoldTile*, int> index_;
  std::vector<HoldTile*> tiles_;
  size_t required_ = 0;
};

// Measures every drop of `block` that puts one of its cells on one of the hold
// cells, as the game sees it at release: the block at full size (picked-up
// blocks grow to 1), its own colliders off, each cell cast at its world point.
std::vector<Placement> MeasureDrops(Block& block, TileIndex& index) {
  engine::Transform* root = block.transform();
  const engine::Vector3 savedPos = root->position();
  const engine::Vector3 savedScale = root->localScale;
  std::vector<std::pair<engine::BoxCollider2D*, bool>> colliders;
  for (engine::Transform* cell : root->children())
    if (auto* box = cell->gameObject()->GetComponent<engine::BoxCollider2D>())
      colliders.emplace_back(box, box->enabled());
  for (auto& [box, on] : colliders) box->SetEnabled(false);
  root->localScale = {1, 1, 1};

  std::vector<Placement> out;
  std::map<std::pair<long, long>, bool> seen;  // block positions already measured
  const std::vector<engine::Transform*> cells = root->children();
  const std::vector<HoldTile*> targets = index.tiles();
  for (int k = 0; k < static_cast<int>(cells.size()); ++k) {
    for (HoldTile* tile : targets) {
      const engine::Vector3 target =
          tile->transform()->position() - (cells[k]->position() - root->position());
      const std::pair<long, long> key{std::lround(target.x * 1000), std::lround(target.y * 1000)};
      if (!seen.emplace(key, true).second) continue;
      root->SetPosition(target);
      Placement p;
      bool refused = false;
      for (int i = 0; i < static_cast<int>(cells.size()) && !refused; ++i) {
        // The game's drop rule: no cell over ground, whatever stands above it.
        const engine::Vector3 at = cells[i]->position();
        if (PointCast::Find(at, Const::TAG_GROUND)) refused = true;
        engine::GameObject* hit = PointCast::Find(at, Const::TAG_HOLD);
        if (!hit) continue;
        HoldTile* under = hit->GetComponent<HoldTile>();
        if (!under) continue;
        const int t = index.Of(under);
        if (t >= kMaxTiles) {
          refused = true;
          continue;
        }
        p.cover |= 1ull << t;
        p.anchorCell = i;
        p.anchorTile = t;
      }
      if (!refused && p.cover) out.push_back(p);
    }
  }

  root->SetPosition(savedPos);
  root->localScale = savedScale;
  for (auto& [box, on] : colliders) box->SetEnabled(on);
  return out;
}

}  // namespace

LevelSolution LevelSolver::Solve(GameManager& manager, uint64_t cap) {
  LevelSolution solution;
  HoldManager* hold = manager.hold.get();
  if (!hold) {
    solution.problem = "the level controller has no hold grid";
    return solution;
  }
  std::vector<Block*> blocks;
  for (const auto& b : manager.blocks)
    if (Block* block = b.get()) blocks.push_back(block);
  if (blocks.size() != manager.blocks.size()) {
    solution.problem = "the level controller lists a block that is not in the scene";
    return solution;
  }
  if (blocks.empty() || blocks.size() > kMaxBlocks) {
    solution.problem = "a level needs 1 to " + std::to_string(kMaxBlocks) + " blocks, this one has " +
                       std::to_string(blocks.size());
    return solution;
  }
  TileIndex index(*hold);
  if (index.required() > kMaxTiles) {
    solution.problem = "the hold grid has more than " + std::to_string(kMaxTiles) + " hold cells";
    return solution;
  }

  engine::Physics2D::SyncTransforms();
  std::vector<std::vector<Placement>> moves;
  for (Block* b : blocks) moves.push_back(MeasureDrops(*b, index));
  if (index.tiles().size() > kMaxTiles) {
    solution.problem = "the drops meet more than " + std::to_string(kMaxTiles) + " hold cells";
    return solution;
  }

  Grid start;
  const uint64_t required = index.required() == 64 ? ~0ull : (1ull << index.required()) - 1;
  for (size_t t = 0; t < index.tiles().size(); ++t) {
    if (index.tiles()[t]->ConntectedBlock) start.filled |= 1ull << t;
    if (index.tiles()[t]->haveBoom) start.bombs |= 1ull << t;
  }
  cap = std::max<uint64_t>(cap, 1);
  CoverSearch search(moves, required, start, cap);
  solution.solutions = search.Run();
  solution.winnable = solution.solutions > 0;
  uint64_t orders = 1;
  for (size_t k = 2; k <= blocks.size(); ++k) orders = SaturatingMul(orders, k, cap);
  solution.sequences = SaturatingMul(solution.solutions, orders, cap);
  solution.capped = solution.sequences >= cap;
  if (!solution.winnable) return solution;

  // Play the set found in the order of the level's block list, by the rule.
  Grid grid = start;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Placement* p = search.first()[b];
    if (!grid.Drop(*p)) {
      solution.problem = "the drop of " + blocks[b]->name() + " is refused in play order";
      solution.winnable = false;
      return solution;
    }
    solution.drops.push_back({blocks[b], p->anchorCell, p->anchorTile});
  }
  if ((grid.filled & required) != required) {
    solution.problem = "the winning drops leave a hold cell free";
    solution.winnable = false;
  }
  return solution;
}

std::vector<LevelDrop> LevelSolver::ValidDrops(GameManager& manager) {
  std::vector<LevelDrop> out;
  HoldManager* hold = manager.hold.get();
  if (!hold) return out;
  TileIndex index(*hold);
  engine::Physics2D::SyncTransforms();
  for (const auto& ref : manager.blocks) {
    Block* b = ref.get();
    if (!b || b->Mapped) continue;
    for (const Placement& p : MeasureDrops(*b, index)) {
      bool free = true;
      for (uint64_t m = p.cover; m && free; m &= m - 1)
        free = !index.tiles()[std::countr_zero(m)]->ConntectedBlock;
      if (free) out.push_back({b, p.anchorCell, p.anchorTile});
    }
  }
  return out;
}
