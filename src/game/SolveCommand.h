// `gapfill solve`: proves levels winnable with LevelSolver, one line a level
// with its difficulty (the odds of a random player, DropOdds.h), the guesses
// of a solver that makes forced drops first (ForcedGuesses.h), the number of
// solutions and a winning sequence of drops; optionally the curve as a plot.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct SolveArgs {
  // Level numbers ("7"), scene names ("Level7") or scene files; none: every
  // level scene of the build list.
  std::vector<std::string> levels;
  uint64_t cap = 1000;
  double seconds = 60;  // a level's analysis; past it the level "cannot be analysed"
  std::string curve;    // an SVG file for the difficulty curve, or none
};

// 0 when every level can be won; 1 when one cannot, cannot be analysed or does
// not load (each named on `err`); 2 when a level named does not exist. The
// component types must be registered already.
int RunSolveCommand(const SolveArgs& args, std::ostream& out, std::ostream& err);
