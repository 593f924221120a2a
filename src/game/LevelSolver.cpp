#include "game/LevelSolver.h"

#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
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

struct State {
  uint32_t placed = 0;
  uint64_t filled = 0;
  uint64_t bombs = 0;
  bool operator==(const State&) const = default;
};

struct StateHash {
  size_t operator()(const State& s) const {
    uint64_t h = s.placed * 0x9E3779B97F4A7C15ull;
    h ^= s.filled + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= s.bombs + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
  }
};

constexpr int kMaxTiles = 64;
constexpr int kMaxBlocks = 32;

class Search {
 public:
  Search(std::vector<std::vector<Placement>> moves, std::vector<int> cells, uint64_t required, uint64_t cap)
      : moves_(std::move(moves)), cells_(std::move(cells)), required_(required), cap_(cap) {
    all_ = moves_.size() == 32 ? ~0u : (1u << moves_.size()) - 1;
  }

  // Winning sequences from `s`, saturating at the cap.
  uint64_t Count(const State& s) {
    if (s.placed == all_) return (s.filled & required_) == required_ ? 1 : 0;
    if (!Feasible(s)) return 0;
    if (auto it = memo_.find(s); it != memo_.end()) return it->second;
    uint64_t total = 0;
    for (size_t b = 0; b < moves_.size() && total < cap_; ++b) {
      if (s.placed & (1u << b)) continue;
      for (const Placement& p : moves_[b]) {
        if (p.cover & s.filled) continue;
        total = std::min(cap_, total + Count(Next(s, b, p)));
        if (total >= cap_) break;
      }
    }
    memo_.emplace(s, total);
    return total;
  }

  // One winning sequence from `s`, which must have one.
  std::vector<std::pair<size_t, const Placement*>> Path(State s) {
    std::vector<std::pair<size_t, const Placement*>> path;
    while (s.placed != all_) {
      bool stepped = false;
      for (size_t b = 0; b < moves_.size() && !stepped; ++b) {
        if (s.placed & (1u << b)) continue;
        for (const Placement& p : moves_[b]) {
          if (p.cover & s.filled) continue;
          const State next = Next(s, b, p);
          if (Count(next) == 0) continue;
          path.emplace_back(b, &p);
          s = next;
          stepped = true;
          break;
        }
      }
      if (!stepped) break;
    }
    return path;
  }

 private:
  State Next(const State& s, size_t b, const Placement& p) const {
    // A cell landing on a bomb is destroyed and leaves its hold cell free;
    // every other cell fills the hold cell it lands on.
    return {s.placed | (1u << b), s.filled | (p.cover & ~s.bombs), s.bombs & ~p.cover};
  }

  // Every free hold cell needs a cell of its own and every bomb eats one.
  bool Feasible(const State& s) const {
    int left = 0;
    for (size_t b = 0; b < cells_.size(); ++b)
      if (!(s.placed & (1u << b))) left += cells_[b];
    return left >= std::popcount(required_ & ~s.filled) + std::popcount(s.bombs);
  }

  std::vector<std::vector<Placement>> moves_;
  std::vector<int> cells_;
  uint64_t required_;
  uint64_t cap_;
  uint32_t all_;
  std::unordered_map<State, uint64_t, StateHash> memo_;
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
      const engine::Vector3 target = tile->transform()->position() - (cells[k]->position() - root->position());
      const std::pair<long, long> key{std::lround(target.x * 1000), std::lround(target.y * 1000)};
      if (!seen.emplace(key, true).second) continue;
      root->SetPosition(target);
      Placement p;
      bool refused = false;
      for (int i = 0; i < static_cast<int>(cells.size()) && !refused; ++i) {
        engine::GameObject* hit = PointCast::At(cells[i]->position());
        if (!hit) continue;
        if (hit->CompareTag(Const::TAG_GROUND)) refused = true;
        if (!hit->CompareTag(Const::TAG_HOLD)) continue;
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
  std::vector<int> cells;
  for (Block* b : blocks) {
    moves.push_back(MeasureDrops(*b, index));
    cells.push_back(b->transform()->childCount());
  }
  if (index.tiles().size() > kMaxTiles) {
    solution.problem = "the drops meet more than " + std::to_string(kMaxTiles) + " hold cells";
    return solution;
  }

  State start;
  const uint64_t required = index.required() == 64 ? ~0ull : (1ull << index.required()) - 1;
  for (size_t t = 0; t < index.tiles().size(); ++t) {
    if (index.tiles()[t]->ConntectedBlock) start.filled |= 1ull << t;
    if (index.tiles()[t]->haveBoom) start.bombs |= 1ull << t;
  }
  cap = std::max<uint64_t>(cap, 1);
  Search search(std::move(moves), std::move(cells), required, cap);
  solution.sequences = search.Count(start);
  solution.capped = solution.sequences >= cap;
  solution.winnable = solution.sequences > 0;
  if (solution.winnable)
    for (const auto& [b, p] : search.Path(start)) solution.drops.push_back({blocks[b], p->anchorCell, p->anchorTile});
  return solution;
}
