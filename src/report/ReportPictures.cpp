/*
 * Draws the report's figures as SVG text, each picture built in a string stream and returned
 * whole. The funnel and the stops share one routine that lays a part's bar over its whole, told
 * what to count and how to word it by a pair of BarSeries. The win rate is drawn as points and a
 * broken line on the same kind of level plot, while the revenue picture works out its own frame,
 * grid and grouped bars. Levels are expected in ascending order, since the last one sets the width
 * of the level axis.
 */
#include "report/ReportPictures.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "game/LevelPlot.h"

namespace {

constexpr const char* kLight = "#9cc0e6";
constexpr const char* kDark = "#3a6fb0";
constexpr const char* kLost = "#c0504d";

// A top and a grid step of 1, 2 or 5 times a power of ten, at most ten lines.
struct Scale {
  double top, step;
};
// Tries steps 1, 2, 5, 10, 20 and so on until ten of them cover the largest value, then rounds the
// top up to a whole step. For 37, ten steps of 2 reach only 20, so the step is 5 and the top is
// ceil(37 / 5) * 5 = 40. The step is never below 1: 0.3 gives a top of 1.
Scale ScaleFor(double largest) {
  if (largest <= 0) return {10, 1};
  for (double power = 1;; power *= 10)
    for (double unit : {1.0, 2.0, 5.0})
      if (largest <= unit * power * 10)
        return {std::ceil(largest / (unit * power)) * unit * power, unit * power};
}

// Formats and networks are what devices reported: text, never markup.
std::string Xml(const std::string& text) {
  std::string out;
  // Each input character is looked at once and the result goes to a separate string, so the "&" of
  // an entity just written is not escaped again.
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The levels are in ascending order, so the last is the highest. Without any level the axis still
// gets a width, 50 levels.
int LastLevel(const ReportFigures& f) { return f.levels.empty() ? 50 : f.levels.back().level; }

// Labels are written as they are, so a caller must pass text that is already escaped, as
// RevenueSvg does. y is the baseline of the first label, and each key moves it 16 down.
void Legend(std::ostream& s, const std::vector<std::pair<std::string, std::string>>& keys, double x,
            double y) {
  for (const auto& [label, fill] : keys) {
    s << "<rect x=\"" << x << "\" y=\"" << y - 9 << "\" width=\"10\" height=\"10\" fill=\"" << fill << "\"/>"
      << "<text x=\"" << x + 14 << "\" y=\"" << y << "\">" << label << "</text>\n";
    y += 16;
  }
}

std::string Percent(uint64_t part, uint64_t whole) {
  char text[32];
  // The 100.0 makes the division a floating one: 1 of 3 gives "33.3 %". A whole of 0 gives "0.0 %"
  // instead of dividing by zero.
  std::snprintf(text, sizeof text, "%.1f %%", whole ? 100.0 * part / whole : 0.0);
  return text;
}

// A bar a level, the whole (`back`) with its part (`front`) over it, each
// bar titled with what it counts.
struct BarSeries {
  const char* fill;
  std::string legend;
  // Plain function pointers, so the lambdas given here cannot capture anything; all they know is
  // the level passed in.
  uint64_t (*value)(const LevelFigures&);
  std::string (*title)(const LevelFigures&);
};

std::string LevelBarsSvg(const ReportFigures& figures, const std::string& yLabel, const BarSeries& back,
                         const BarSeries& front) {
  uint64_t most = 0;
  // Only the back series sets the scale, so the front value must not exceed the back value at any
  // level, or its bar would rise above the plot's top.
  for (const LevelFigures& l : figures.levels) most = std::max(most, back.value(l));
  const Scale scale = ScaleFor(static_cast<double>(most));
  const LevelPlot plot(LastLevel(figures), scale.top, scale.step);
  std::ostringstream s;
  plot.Begin(s, yLabel, 0);
  for (const LevelFigures& l : figures.levels)
    for (const BarSeries* series : {&back, &front}) {
      const double value = static_cast<double>(series->value(l));
      if (value <= 0) continue;
      const double w = plot.ColumnWidth() * 0.8;
      // SVG's y grows downwards: a bar starts at the y of its value and its height runs down to
      // the plot's foot. Back is drawn before front at each level, so the part covers the lower
      // end of the whole.
      s << "<rect x=\"" << plot.X(l.level) - w / 2 << "\" y=\"" << plot.Y(value) << "\" width=\"" << w
        << "\" height=\"" << plot.Bottom() - plot.Y(value) << "\" fill=\"" << series->fill
        << "\"><title>level " << l.level << ": " << series->title(l) << "</title></rect>\n";
    }
  Legend(s, {{back.legend, back.fill}, {front.legend, front.fill}}, 560, 48);
  LevelPlot::End(s);
  return s.str();
}

}  // namespace

std::string FunnelSvg(const ReportFigures& figures) {
  // Each install wins a level once: its wins are its winners.
  return LevelBarsSvg(
      figures, "installs",
      {kLight, "installs that reached the level", [](const LevelFigures& l) { return l.installs; },
       [](const LevelFigures& l) { return std::to_string(l.installs) + " installs reached it"; }},
      {kDark, "... and won it", [](const LevelFigures& l) { return std::min(l.wins, l.installs); },
       [](const LevelFigures& l) {
         // The same cap as the bar's value, so the title and the height agree, and the share
         // cannot pass 100 %.
         const uint64_t winners = std::min(l.wins, l.installs);
         return std::to_string(winners) + " won it (" + Percent(winners, l.installs) + ")";
       }});
}

std::string WinRateSvg(const ReportFigures& figures) {
  double most = 0;
  // The top has to hold both kinds of point. 64 starts with 4 wins need log2(16) = 4 bits; with no
  // win the divisor is 1, which gives log2(64) = 6, the bound at which the hollow circle is drawn
  // below.
  for (const LevelFigures& l : figures.levels)
    if (l.starts > 0)
      most = std::max(most, std::log2(static_cast<double>(l.starts) / std::max<uint64_t>(l.wins, 1)));
  const double top = RoundTop(most);
  const LevelPlot plot(LastLevel(figures), top, top > 40 ? 10 : 5);
  std::ostringstream s;
  plot.Begin(s, "measured (bits: an attempt wins 1 in 2^bits)");
  // The line joins neighbouring levels with wins only: a level without one
  // has no figure to draw a line through.
  std::ostringstream line;
  line.setf(std::ios::fixed);
  line.precision(1);
  // Levels start at 1, so -1 + 1 matches none of them and the first point opens the path with a
  // move. It also tells, after the loop, whether there is a path to write.
  int lastDrawn = -1;
  for (const LevelFigures& l : figures.levels) {
    if (l.starts == 0) continue;
    const std::string at = "level " + std::to_string(l.level) + ": ";
    if (l.wins == 0) {
      const double bound = std::log2(static_cast<double>(l.starts));
      s << "<circle cx=\"" << plot.X(l.level) << "\" cy=\"" << plot.Y(bound)
        << "\" r=\"3\" fill=\"white\" stroke=\"" << kDark << "\"><title>" << at << "no win in " << l.starts
        << " attempts: more than " << bound << " bits</title></circle>\n";
      continue;
    }
    const double bits = std::log2(static_cast<double>(l.starts) / static_cast<double>(l.wins));
    // Joins to the previous point only when that was the level just before. With wins at levels 1,
    // 2 and 4 the path is M, L, M, which leaves a gap at 3. The path has its own stream because
    // the circles are written in the same loop.
    line << (l.level == lastDrawn + 1 ? " L" : " M") << plot.X(l.level) << "," << plot.Y(bits);
    lastDrawn = l.level;
    s << "<circle cx=\"" << plot.X(l.level) << "\" cy=\"" << plot.Y(bits) << "\" r=\"3\" fill=\"" << kDark
      << "\"><title>" << at << l.wins << " wins in " << l.starts << " attempts: " << bits
      << " bits</title></circle>\n";
  }
  if (lastDrawn >= 0)
    s << "<path fill=\"none\" stroke=\"" << kDark << "\" stroke-width=\"1\" d=\"" << line.str().substr(1)
      << "\"/>\n";
  LevelPlot::End(s);
  return s.str();
}

std::string StopsSvg(const ReportFigures& figures) {
  return LevelBarsSvg(
      figures, "installs whose furthest level it is",
      {kLight, "stopped after winning it", [](const LevelFigures& l) { return l.stopped; },
       [](const LevelFigures& l) {
         // The light bar is as high as all the stops, but the red one hides its lower part, so the
         // title gives the difference. It cannot go below zero: each install counted in
         // stoppedNotWon is also counted in stopped.
         return std::to_string(l.stopped - l.stoppedNotWon) + " stopped after winning it";
       }},
      {kLost, "stopped there without winning it", [](const LevelFigures& l) { return l.stoppedNotWon; },
       [](const LevelFigures& l) {
         return std::to_string(l.stoppedNotWon) + " stopped without winning it";
       }});
}

std::string RevenueSvg(const ReportFigures& figures) {
  constexpr double kWidth = 820, kHeight = 360, kLeft = 72, kTop = 28, kBottom = 44, kLegendW = 240;
  constexpr double kPlotW = kWidth - kLeft - kLegendW, kPlotH = kHeight - kTop - kBottom;
  constexpr const char* kColours[] = {"#3a6fb0", "#c0504d", "#9bbb59", "#8064a2", "#4bacc6", "#f79646"};
  std::vector<std::string> days, series;
  std::map<std::pair<std::string, std::string>, double> revenue;
  double most = 0;
  for (const RevenueFigures& r : figures.revenue) {
    // Escaped once here, because the name goes into both the bar titles and the legend. The
    // currency is part of the name, so amounts in different currencies are never added together.
    const std::string name = Xml(r.format + " · " + r.network + " (" + r.currency + ")");
    if (std::find(days.begin(), days.end(), r.day) == days.end()) days.push_back(r.day);
    if (std::find(series.begin(), series.end(), name) == series.end()) series.push_back(name);
    revenue[{r.day, name}] += r.revenue;
    most = std::max(most, revenue[{r.day, name}]);
  }
  const Scale scale = ScaleFor(most);
  // Maps 0 to the plot's foot, 28 + 288 = 316, and scale.top to its upper edge, 28.
  auto y = [&](double v) { return kTop + kPlotH - v / scale.top * kPlotH; };
  std::ostringstream s;
  s.setf(std::ios::fixed);
  // The ticks' decimals: as many as the grid step needs.
  const int precision = scale.step >= 1 ? 0 : scale.step >= 0.1 ? 1 : scale.step >= 0.01 ? 2 : 6;
  s.precision(precision);
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
       "fill=\"white\"/>\n"
    << "<text x=\"" << kLeft << "\" y=\"" << kTop - 10 << "\" fill=\"#555\">ad revenue a day</text>\n";
  // The small allowance keeps the top grid line when repeated adding leaves v a little above
  // scale.top.
  for (double v = 0; v <= scale.top + scale.step / 1000; v += scale.step)
    s << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + kPlotW << "\" y1=\"" << y(v) << "\" y2=\"" << y(v)
      << "\" stroke=\"#ccc\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << y(v) + 4 << "\" text-anchor=\"end\">"
      << v << "</text>\n";
  const double group = days.empty() ? kPlotW : kPlotW / days.size();
  // Four days share 508 pixels, 127 each; two series then get 127 * 0.8 / 2 = 50.8 a bar, and a
  // tenth of the group stays free on either side.
  const double bar = group * 0.8 / std::max<size_t>(series.size(), 1);
  for (size_t d = 0; d < days.size(); ++d) {
    const double x0 = kLeft + group * d + group * 0.1;
    for (size_t i = 0; i < series.size(); ++i) {
      const auto it = revenue.find({days[d], series[i]});
      // A series without revenue on this day leaves its slot empty, so each series keeps its place
      // and colour from day to day. Colours repeat after the sixth series, here and in the legend
      // alike.
      if (it == revenue.end()) continue;
      s << "<rect x=\"" << x0 + bar * i << "\" y=\"" << y(it->second) << "\" width=\"" << bar
        << "\" height=\"" << y(0) - y(it->second) << "\" fill=\"" << kColours[i % std::size(kColours)]
        << "\"><title>" << days[d] << ", " << series[i] << ": " << std::setprecision(6) << it->second
        << std::setprecision(precision) << "</title></rect>\n";
    }
    s << "<text x=\"" << kLeft + group * (d + 0.5) << "\" y=\"" << kHeight - kBottom + 16
      << "\" text-anchor=\"middle\">" << days[d] << "</text>\n";
  }
  s << "<text transform=\"translate(14," << kTop + kPlotH / 2
    << ") rotate(-90)\" text-anchor=\"middle\">revenue (currency units)</text>\n";
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t i = 0; i < series.size(); ++i) keys.emplace_back(series[i], kColours[i % std::size(kColours)]);
  Legend(s, keys, kLeft + kPlotW + 16, kTop + 10);
  s << "</svg>\n";
  return s.str();
}
