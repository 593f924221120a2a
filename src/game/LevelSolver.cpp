#include "game/LevelSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/PointCast.h"

namespace {

constexpr int kMaxTiles = TileSet::kMaxTiles;
constexpr size_t kMaxBlocks = 32;
// Counting the winning sets stops after this many nodes (a second or so),
// leaving the level's time to its difficulty: past it the count is "at
// least". The shipped levels count theirs in under a tenth of it.
constexpr uint64_t kCountNodes = 1000000;

// Stream formatting keeps the number short: 60 gives "60 s", where std::to_string would give
// "60.000000".
std::string Seconds(double s) {
  std::ostringstream out;
  out << s << " s";
  return out.str();
}

// Index of every hold cell a drop can land on: the grid's tiles first, then
// any other hold cell the casts meet (they can be filled, but a win does not
// need them).
class TileIndex {
 public:
  // The grid's own tiles are numbered before any other, so the numbers below required_ are exactly
  // the cells a win must fill.
  explicit TileIndex(const HoldManager& hold) {
    for (const auto& t : hold.tiles)
      if (HoldTile* tile = t.get()) Add(tile);
    required_ = index_.size();
  }
  // A cell seen for the first time gets the next number, so tiles() can grow while drops are being
  // measured.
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
  const engine::Vector3 savedScale = root->localScale();
  std::vector<std::pair<engine::BoxCollider2D*, bool>> colliders;
  for (engine::Transform* cell : root->children())
    if (auto* box = cell->gameObject()->GetComponent<engine::BoxCollider2D>())
      colliders.emplace_back(box, box->enabled());
  for (auto& [box, on] : colliders) box->SetEnabled(false);
  root->SetLocalScale({1, 1, 1});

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
        p.cover.Set(t);
        p.anchorCell = i;
        p.anchorTile = t;
      }
      if (!refused && p.cover.Any()) out.push_back(p);
    }
  }

  root->SetPosition(savedPos);
  root->SetLocalScale(savedScale);
  for (auto& [box, on] : colliders) box->SetEnabled(on);
  return out;
}

}  // namespace

LevelSolution LevelSolver::Solve(GameManager& manager, const SolveLimits& limits) {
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
  if (blocks.empty()) {
    solution.problem = "the level has no blocks";
    return solution;
  }
  // Past these limits the level may well be playable; the solver just cannot tell.
  solution.verdict = LevelVerdict::CannotAnalyse;
  if (blocks.size() > kMaxBlocks) {
    solution.problem = "cannot analyse more than " + std::to_string(kMaxBlocks) + " blocks, this level has " +
                       std::to_string(blocks.size());
    return solution;
  }
  TileIndex index(*hold);
  engine::Physics2D::SyncTransforms();
  std::vector<std::vector<Placement>> moves;
  if (index.required() <= static_cast<size_t>(kMaxTiles))
    for (Block* b : blocks) moves.push_back(MeasureDrops(*b, index));
  if (index.tiles().size() > static_cast<size_t>(kMaxTiles)) {
    solution.problem = "cannot analyse more than " + std::to_string(kMaxTiles) +
                       " hold cells, the drops meet " + std::to_string(index.tiles().size());
    return solution;
  }

  Grid start;
  for (size_t t = 0; t < index.tiles().size(); ++t) {
    if (index.tiles()[t]->ConntectedBlock) start.filled.Set(static_cast<int>(t));
    if (index.tiles()[t]->haveBoom) start.bombs.Set(static_cast<int>(t));
  }
  SearchClock clock(limits.seconds, limits.progress);
  const std::unique_ptr<CoverSearch> search =
      CoverSearch::For(moves, TileSet::First(static_cast<int>(index.required())),
                       static_cast<int>(index.tiles().size()), clock);
  bool stopped = false;
  solution.solutions = search->Count(start, limits.cap, kCountNodes, &stopped);
  const std::vector<const Placement*> first = search->first();
  solution.capped = solution.solutions >= std::max<uint64_t>(limits.cap, 1) || stopped || clock.expired();
  if (solution.solutions == 0) {
    if (clock.expired()) {
      solution.problem =
          "cannot analyse: no winning drops found in the " + Seconds(limits.seconds) + " limit";
    } else {
      solution.verdict = LevelVerdict::NotWinnable;
    }
    solution.nodes = clock.nodes();
    solution.seconds = clock.seconds();
    return solution;
  }
  solution.verdict = LevelVerdict::Winnable;
  if (limits.measure && !clock.expired()) solution.odds = MeasureDropOdds(*search, moves, start, clock);
  if (limits.measure && !clock.expired())
    solution.guesses =
        MeasureGuesses(moves, TileSet::First(static_cast<int>(index.required())), start, clock);
  solution.nodes = clock.nodes();
  solution.seconds = clock.seconds();

  // Play the set found in the order of the level's block list, by the rule.
  Grid grid = start;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Placement* p = first[b];
    if (!grid.Takes(*p)) {
      solution.problem = "the drop of " + blocks[b]->name() + " is refused in play order";
      solution.verdict = LevelVerdict::Unreadable;
      return solution;
    }
    grid.Drop(*p);
    solution.drops.push_back({blocks[b], p->anchorCell, p->anchorTile});
  }
  if (!TileSet::First(static_cast<int>(index.required())).Within(grid.filled)) {
    solution.problem = "the winning drops leave a hold cell free";
    solution.verdict = LevelVerdict::Unreadable;
  }
  return solution;
}

// Works in the middle of a level: blocks already Mapped are skipped, and a drop counts only if
// none of its cells is taken. MeasureDrops ignores taken cells, so that test is made here.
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
      p.cover.ForEach([&](int t) { free = free && !index.tiles()[t]->ConntectedBlock; });
      if (free) out.push_back({b, p.anchorCell, p.anchorTile});
    }
  }
  return out;
}
