// The difficulty curve of the levels as a small SVG plot: two points a level
// over the three stretches of the game, its difficulty in bits (the odds of a
// random player, DropOdds.h) on the left axis and the guesses of a solver that
// makes every forced drop first (ForcedGuesses.h) on the right one, which is
// logarithmic: they run from none to thousands.
#pragma once
#include <string>
#include <vector>

struct CurvePoint {
  int level = 0;
  double bits = 0;     // not a number: not measured
  double guesses = 0;  // not a number: not measured
};

// The plot's text; the stretches shaded are levels 1-10, 11-30 and 31-50.
std::string DifficultyCurveSvg(const std::vector<CurvePoint>& points);
