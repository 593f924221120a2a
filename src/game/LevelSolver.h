// Proves a level winnable: finds every set of drops that wins under the game's
// own drop rule (and so every winning order), reading the geometry from the
// level's real pieces (cell world positions, hold cells and ground found by
// the game's point cast).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Block;
class GameManager;

// One drop: `block` released so that its cell `anchorCell` (child index) lies
// on hold cell `tile` (index in the grid's `tiles`); the anchor is the cell the
// game snaps by, the last one in child order over a hold cell.
struct LevelDrop {
  Block* block = nullptr;
  int anchorCell = 0;
  int tile = 0;
};

struct LevelSolution {
  bool winnable = false;
  std::vector<LevelDrop> drops;  // one winning sequence, in play order
  uint64_t solutions = 0;        // winning sets of drops (any order of one wins), at most the cap
  uint64_t sequences = 0;        // winning sequences of drops, at most the cap
  bool capped = false;           // there are at least `sequences`
  std::string problem;           // set when the scene is not a level the solver can read
};

class LevelSolver {
 public:
  static constexpr uint64_t kDefaultCap = 1000000;
  // Solves the level of `manager` as it stands before its first drop. The
  // blocks are moved and scaled while their drops are measured, and put back.
  static LevelSolution Solve(GameManager& manager, uint64_t cap = kDefaultCap);
  // Every drop the game would take now, of every block not yet placed.
  static std::vector<LevelDrop> ValidDrops(GameManager& manager);
};
