// Proves a level winnable: finds the sets of drops that win under the game's
// own drop rule (any order of one wins), reading the geometry from the level's
// real pieces (cell world positions, hold cells and ground found by the game's
// point cast), and measures how hard the level is (DropOdds.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/CoverSearch.h"
#include "game/DropOdds.h"
#include "game/ForcedGuesses.h"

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

// What the solver could say of a level.
enum class LevelVerdict {
  Winnable,
  NotWinnable,
  CannotAnalyse,  // a limit was reached before the level was proved either way
  Unreadable,     // the scene is not a level the solver can read
};

struct SolveLimits {
  uint64_t cap = 1;     // stop counting winning sets of drops at this number (or after a million nodes)
  double seconds = 60;  // for the whole of one level's analysis
  bool measure =
      false;  // also measure the odds of a random player (DropOdds.h) and the guesses (ForcedGuesses.h)
  SearchClock::Progress progress;  // told now and then during a long search
};

struct LevelSolution {
  LevelVerdict verdict = LevelVerdict::Unreadable;
  std::vector<LevelDrop> drops;  // one winning sequence, in play order
  uint64_t solutions = 0;        // winning sets of drops, at most the cap
  bool capped = false;           // there are at least `solutions` (cap, nodes or time reached)
  DropOddsResult odds;           // when measured
  GuessResult guesses;           // when measured
  uint64_t nodes = 0;            // search nodes visited
  double seconds = 0;
  std::string problem;  // why the level cannot be read or analysed
  bool winnable() const { return verdict == LevelVerdict::Winnable; }
};

class LevelSolver {
 public:
  // Solves the level of `manager` as it stands before its first drop. The
  // blocks are moved and scaled while their drops are measured, and put back.
  static LevelSolution Solve(GameManager& manager, const SolveLimits& limits = {});
  // Every drop the game would take now, of every block not yet placed.
  static std::vector<LevelDrop> ValidDrops(GameManager& manager);
};
