#include "game/LevelPlot.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace {

constexpr double kWidth = 820, kHeight = 360;
constexpr double kLeft = 56, kRight = 16, kTop = 28, kBottom = 44;
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;

struct Stretch {
  int first, last;
  const char* name;
  const char* fill;
};
constexpr Stretch kStretches[] = {
    {1, 10, "teach", "#e8f4e0"}, {11, 30, "combine", "#fdf3d8"}, {31, 50, "master", "#f9e1dc"}};

}  // namespace

double RoundTop(double value) { return std::max(10.0, std::ceil(value / 10) * 10); }

LevelPlot::LevelPlot(int lastLevel, double top, double step)
    : lastLevel_(std::max(50, lastLevel)), top_(top > 0 ? top : 1), step_(step > 0 ? step : top_) {}

double LevelPlot::X(double level) const { return kLeft + (level - 0.5) / lastLevel_ * kPlotW; }
double LevelPlot::Y(double value) const { return kTop + kPlotH - value / top_ * kPlotH; }
double LevelPlot::ColumnWidth() const { return kPlotW / lastLevel_; }

void LevelPlot::Begin(std::ostream& s, const std::string& yLabel, int tickDecimals) const {
  s.setf(std::ios::fixed);
  s.precision(1);
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (const Stretch& st : kStretches) {
    s << "<rect x=\"" << X(st.first) << "\" y=\"" << kTop << "\" width=\"" << X(st.last + 1) - X(st.first)
      << "\" height=\"" << kPlotH << "\" fill=\"" << st.fill << "\"/>\n"
      << "<text x=\"" << (X(st.first) + X(st.last + 1)) / 2 << "\" y=\"" << kTop - 8
      << "\" text-anchor=\"middle\" fill=\"#555\">" << st.name << " " << st.first << "-" << st.last
      << "</text>\n";
  }
  for (double v = 0; v <= top_ + step_ / 1000; v += step_) {
    s << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << Y(v) << "\" y2=\"" << Y(v)
      << "\" stroke=\"#ccc\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << Y(v) + 4 << "\" text-anchor=\"end\">"
      << std::setprecision(tickDecimals) << v << std::setprecision(1) << "</text>\n";
  }
  for (int l = 5; l <= lastLevel_; l += 5)
    s << "<text x=\"" << X(l) << "\" y=\"" << kHeight - kBottom + 16 << "\" text-anchor=\"middle\">" << l
      << "</text>\n";
  s << "<text x=\"" << kLeft + kPlotW / 2 << "\" y=\"" << kHeight - 8
    << "\" text-anchor=\"middle\">level</text>\n"
    << "<text transform=\"translate(14," << kTop + kPlotH / 2 << ") rotate(-90)\" text-anchor=\"middle\">"
    << yLabel << "</text>\n";
}

void LevelPlot::End(std::ostream& s) { s << "</svg>\n"; }
