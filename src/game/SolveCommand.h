// `gapfill solve`: proves levels winnable with LevelSolver, one line a level
// with a winning sequence of drops and the number of winning sequences.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct SolveArgs {
  // Level numbers ("7"), scene names ("Level7") or scene files; none: every
  // level scene of the build list.
  std::vector<std::string> levels;
  uint64_t cap = 1000000;
};

// 0 when every level can be won; 1 when one cannot or does not load (each
// named on `err`); 2 when a level named does not exist. The component types must be registered already.
int RunSolveCommand(const SolveArgs& args, std::ostream& out, std::ostream& err);
