/*
 * Turns the measured points into the text of one SVG picture, with bits read on the left axis and
 * guesses on the right. A first pass over the points fixes both scales, and the mapping functions
 * built from them place the grid, the labels and the two series. SVG paints in document order, so
 * the grid and axes are written first and the data lands on top of them.
 */
#include "game/DifficultyCurve.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/LevelPlot.h"

namespace {

// The axes' numbers stand 6 units from the plot, their names 56 beyond it:
// room for numbers of five digits between them.
constexpr LevelPlot::Frame kFrame{880, 400, 72, 72, 52, 44};
constexpr double kName = 56;
constexpr const char* kBitsColour = "#3a6fb0";
constexpr const char* kGuessColour = "#d2691e";

}  // namespace

std::string DifficultyCurveSvg(const std::vector<CurvePoint>& points) {
  // These floors keep the scales usable for an empty or low-valued list: at least 50 levels, 10
  // bits and 10 guesses.
  int lastLevel = 50;
  double topBits = 10, topGuesses = 10;
  for (const CurvePoint& p : points) {
    lastLevel = std::max(lastLevel, p.level);
    // NaN marks a value not measured, and bits are infinite when no walk won; an infinite maximum
    // would ruin the scale for every other point.
    if (std::isfinite(p.bits)) topBits = std::max(topBits, p.bits);
    if (std::isfinite(p.guesses)) topGuesses = std::max(topGuesses, p.guesses);
  }
  topBits = std::ceil(topBits / 10) * 10;
  // The 1 added lets zero guesses sit on the axis, since log10(1) is 0. With the floor of 10
  // guesses, log10(11) rounds up to 2, so the division by `decades` is never by zero.
  const double decades = std::ceil(std::log10(1 + topGuesses));
  const double bitsStep = topBits > 40 ? 10 : 5;
  const LevelPlot plot(lastLevel, topBits, bitsStep, kFrame);
  const double plotH = plot.PlotHeight();
  auto x = [&](double level) { return plot.X(level); };
  auto yBits = [&](double bits) { return plot.Y(bits); };
  auto yGuesses = [&](double g) { return kFrame.top + plotH - std::log10(1 + g) / decades * plotH; };

  std::ostringstream s;
  plot.Open(s);
  for (double b = 0; b <= topBits; b += bitsStep) {
    s << "<line x1=\"" << kFrame.left << "\" x2=\"" << kFrame.width - kFrame.right << "\" y1=\"" << yBits(b)
      << "\" y2=\"" << yBits(b) << "\" stroke=\"#ccc\"/>\n<text x=\"" << kFrame.left - 6 << "\" y=\""
      << yBits(b) + 4 << "\" text-anchor=\"end\" fill=\"" << kBitsColour << "\">" << static_cast<long>(b)
      << "</text>\n";
  }
  for (int d = 0; d <= decades; ++d) {
    // The lowest label is 0 rather than 10^0, so the labels run 0, 10, 100 and so on.
    const double g = d == 0 ? 0 : std::pow(10.0, d);
    s << "<text x=\"" << kFrame.width - kFrame.right + 6 << "\" y=\"" << yGuesses(g) + 4 << "\" fill=\""
      << kGuessColour << "\">" << static_cast<long>(g) << "</text>\n";
  }
  plot.LevelAxis(s);
  s << "<text transform=\"translate(" << kFrame.left - kName << "," << kFrame.top + plotH / 2
    << ") rotate(-90)\" text-anchor=\"middle\" fill=\"" << kBitsColour
    << "\">difficulty, bits (a random player wins 1 in 2^bits)</text>\n"
    << "<text transform=\"translate(" << kFrame.width - kFrame.right + kName << "," << kFrame.top + plotH / 2
    << ") rotate(90)\" text-anchor=\"middle\" fill=\"" << kGuessColour
    << "\">guesses of a solver making forced drops first</text>\n";
  // The legend, above the stretches' names.
  s << "<circle cx=\"" << kFrame.left + 6 << "\" cy=\"14\" r=\"4\" fill=\"" << kBitsColour << "\"/><text x=\""
    << kFrame.left + 16 << "\" y=\"18\">difficulty (bits)</text>\n<rect x=\"" << kFrame.left + 152
    << "\" y=\"10\" width=\"8\" height=\"8\" fill=\"" << kGuessColour << "\"/><text x=\"" << kFrame.left + 166
    << "\" y=\"18\">guesses</text>\n";

  // Points are joined in the order given, so the caller must pass them sorted by level. One
  // without a finite value is left out, and the line runs straight between its neighbours.
  auto series = [&](auto value, auto y, const char* colour, const char* unit, bool squares) {
    s << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
    for (const CurvePoint& p : points)
      if (std::isfinite(value(p))) s << x(p.level) << "," << y(value(p)) << " ";
    s << "\"/>\n";
    for (const CurvePoint& p : points) {
      if (!std::isfinite(value(p))) continue;
      if (squares)
        s << "<rect x=\"" << x(p.level) - 3 << "\" y=\"" << y(value(p)) - 3 << "\" width=\"6\" height=\"6\"";
      else
        s << "<circle cx=\"" << x(p.level) << "\" cy=\"" << y(value(p)) << "\" r=\"3\"";
      s << " fill=\"" << colour << "\"><title>level " << p.level << ": " << value(p) << " " << unit
        << "</title></" << (squares ? "rect" : "circle") << ">\n";
    }
  };
  series([](const CurvePoint& p) { return p.bits; }, yBits, kBitsColour, "bits", false);
  series([](const CurvePoint& p) { return p.guesses; }, yGuesses, kGuessColour, "guesses", true);
  s << "</svg>\n";
  return s.str();
}
