// The frame of a plot over the levels, as the difficulty curve and the
// operator's report draw it: the three stretches of the game shaded and named
// (teach 1-10, combine 11-30, master 31-50), a level axis below, a value axis
// with grid lines at the left. Pictures drawn in it line up level for level.
#pragma once
#include <ostream>
#include <string>

class LevelPlot {
 public:
  // The picture's size and the margins around the plot, in svg units.
  struct Frame {
    double width, height, left, right, top, bottom;
  };
  // The operator's report's pictures.
  static constexpr Frame kReportFrame{820, 360, 56, 16, 28, 44};

  // Levels 1 to lastLevel (at least 50); values 0 to top, a grid line every step.
  LevelPlot(int lastLevel, double top, double step, Frame frame = kReportFrame);

  double X(double level) const;  // the centre of a level's column
  double Y(double value) const;
  double ColumnWidth() const;
  double Bottom() const { return Y(0); }
  double PlotWidth() const { return frame_.width - frame_.left - frame_.right; }
  double PlotHeight() const { return frame_.height - frame_.top - frame_.bottom; }

  // The svg's opening, the stretches, the grid and the axes' labels, each grid
  // line labelled with its value to `tickDecimals` places. Leaves `s` writing
  // numbers to one place.
  void Begin(std::ostream& s, const std::string& yLabel, int tickDecimals = 1) const;
  // The parts of Begin, for a plot that draws its own value axes: the svg's
  // opening and the stretches (leaving `s` writing numbers to one place), and
  // the level axis with its name.
  void Open(std::ostream& s) const;
  void LevelAxis(std::ostream& s) const;
  static void End(std::ostream& s);

 private:
  int lastLevel_;
  double top_, step_;
  Frame frame_;
};

// The smallest round top (a multiple of 10, at least 10) above `value`.
double RoundTop(double value);
