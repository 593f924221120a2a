/*
 * Lays out and writes the svg frame of a chart over levels. X and Y turn a level and a value into
 * picture coordinates, and the grid and axis labels are placed through them, so data drawn with
 * the same object lines up. Begin must come before the caller's shapes, which then paint over the
 * shading; End closes the document.
 */
#include "game/LevelPlot.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace {

struct Stretch {
  int first, last;
  const char* name;
  const char* fill;
};
constexpr Stretch kStretches[] = {
    {1, 10, "teach", "#e8f4e0"}, {11, 30, "combine", "#fdf3d8"}, {31, 50, "master", "#f9e1dc"}};

}  // namespace

// An exact multiple stays: 20 gives 20, 21 gives 30, 0 gives 10.
double RoundTop(double value) { return std::max(10.0, std::ceil(value / 10) * 10); }

// A top of zero or less becomes 1 so Y never divides by zero; such a step becomes the whole range
// so Begin's loop ends. step_ reads top_, so top_ must stay declared first.
LevelPlot::LevelPlot(int lastLevel, double top, double step, Frame frame)
    : lastLevel_(std::max(50, lastLevel)),
      top_(top > 0 ? top : 1),
      step_(step > 0 ? step : top_),
      frame_(frame) {}

double LevelPlot::X(double level) const { return frame_.left + (level - 0.5) / lastLevel_ * PlotWidth(); }
// Svg y grows downwards: in kReportFrame 0 lies at 316 and top_ at 28.
double LevelPlot::Y(double value) const { return frame_.top + PlotHeight() - value / top_ * PlotHeight(); }
double LevelPlot::ColumnWidth() const { return PlotWidth() / lastLevel_; }

void LevelPlot::Open(std::ostream& s) const {
  s.setf(std::ios::fixed);
  s.precision(1);
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << frame_.width << "\" height=\"" << frame_.height
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (const Stretch& st : kStretches) {
    s << "<rect x=\"" << X(st.first) << "\" y=\"" << frame_.top << "\" width=\""
      << X(st.last + 1) - X(st.first) << "\" height=\"" << PlotHeight() << "\" fill=\"" << st.fill << "\"/>\n"
      << "<text x=\"" << (X(st.first) + X(st.last + 1)) / 2 << "\" y=\"" << frame_.top - 8
      << "\" text-anchor=\"middle\" fill=\"#555\">" << st.name << " " << st.first << "-" << st.last
      << "</text>\n";
  }
}

void LevelPlot::LevelAxis(std::ostream& s) const {
  for (int l = 5; l <= lastLevel_; l += 5)
    s << "<text x=\"" << X(l) << "\" y=\"" << frame_.height - frame_.bottom + 16
      << "\" text-anchor=\"middle\">" << l << "</text>\n";
  s << "<text x=\"" << frame_.left + PlotWidth() / 2 << "\" y=\"" << frame_.height - 8
    << "\" text-anchor=\"middle\">level</text>\n";
}

void LevelPlot::Begin(std::ostream& s, const std::string& yLabel, int tickDecimals) const {
  Open(s);
  // The thousandth of a step absorbs rounding: three steps of 0.1 add up to slightly over 0.3, and
  // a top of 0.3 would lose its line.
  for (double v = 0; v <= top_ + step_ / 1000; v += step_) {
    s << "<line x1=\"" << frame_.left << "\" x2=\"" << frame_.width - frame_.right << "\" y1=\"" << Y(v)
      << "\" y2=\"" << Y(v) << "\" stroke=\"#ccc\"/>\n<text x=\"" << frame_.left - 6 << "\" y=\"" << Y(v) + 4
      << "\" text-anchor=\"end\">" << std::setprecision(tickDecimals) << v << std::setprecision(1)
      << "</text>\n";
  }
  LevelAxis(s);
  s << "<text transform=\"translate(14," << frame_.top + PlotHeight() / 2
    << ") rotate(-90)\" text-anchor=\"middle\">" << yLabel << "</text>\n";
}

void LevelPlot::End(std::ostream& s) { s << "</svg>\n"; }
