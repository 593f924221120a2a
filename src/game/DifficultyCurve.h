// The difficulty curve of the levels as a small SVG plot: one point a level
// (its difficulty in bits, DropOdds.h), over the three stretches of the game.
#pragma once
#include <string>
#include <vector>

struct CurvePoint {
  int level = 0;
  double bits = 0;
};

// The plot's text; the stretches shaded are levels 1-10, 11-30 and 31-50.
std::string DifficultyCurveSvg(const std::vector<CurvePoint>& points);
