// The frame of a plot over the levels, as the difficulty curve and the
// operator's report draw it: the three stretches of the game shaded and named
// (teach 1-10, combine 11-30, master 31-50), a level axis below, a value axis
// with grid lines at the left. Pictures drawn in it line up level for level.
#pragma once
#include <ostream>
#include <string>

class LevelPlot {
 public:
  // Levels 1 to lastLevel (at least 50); values 0 to top, a grid line every step.
  LevelPlot(int lastLevel, double top, double step);

  double X(double level) const;  // the centre of a level's column
  double Y(double value) const;
  double ColumnWidth() const;
  double Bottom() const { return Y(0); }

  // The svg's opening, the stretches, the grid and the axes' labels, each grid
  // line labelled with its value to `tickDecimals` places. Leaves `s` writing
  // numbers to one place.
  void Begin(std::ostream& s, const std::string& yLabel, int tickDecimals = 1) const;
  static void End(std::ostream& s);

 private:
  int lastLevel_;
  double top_, step_;
};

// The smallest round top (a multiple of 10, at least 10) above `value`.
double RoundTop(double value);
