#include "game/DifficultyCurve.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// The axes' numbers stand 6 units from the plot, their names 56 beyond it:
// room for numbers of five digits between them.
constexpr double kWidth = 880, kHeight = 400;
constexpr double kLeft = 72, kRight = 72, kTop = 52, kBottom = 44;
constexpr double kName = 56;
constexpr const char* kBitsColour = "#3a6fb0";
constexpr const char* kGuessColour = "#d2691e";

struct Stretch {
  int first, last;
  const char* name;
  const char* fill;
};
constexpr Stretch kStretches[] = {
    {1, 10, "teach", "#e8f4e0"}, {11, 30, "combine", "#fdf3d8"}, {31, 50, "master", "#f9e1dc"}};

}  // namespace

std::string DifficultyCurveSvg(const std::vector<CurvePoint>& points) {
  int lastLevel = 50;
  double topBits = 10, topGuesses = 10;
  for (const CurvePoint& p : points) {
    lastLevel = std::max(lastLevel, p.level);
    if (std::isfinite(p.bits)) topBits = std::max(topBits, p.bits);
    if (std::isfinite(p.guesses)) topGuesses = std::max(topGuesses, p.guesses);
  }
  topBits = std::ceil(topBits / 10) * 10;
  const double decades = std::ceil(std::log10(1 + topGuesses));
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  auto x = [&](double level) { return kLeft + (level - 0.5) / lastLevel * plotW; };
  auto yBits = [&](double bits) { return kTop + plotH - bits / topBits * plotH; };
  auto yGuesses = [&](double g) { return kTop + plotH - std::log10(1 + g) / decades * plotH; };

  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (const Stretch& st : kStretches) {
    s << "<rect x=\"" << x(st.first) << "\" y=\"" << kTop << "\" width=\"" << x(st.last + 1) - x(st.first)
      << "\" height=\"" << plotH << "\" fill=\"" << st.fill << "\"/>\n"
      << "<text x=\"" << (x(st.first) + x(st.last + 1)) / 2 << "\" y=\"" << kTop - 8
      << "\" text-anchor=\"middle\" fill=\"#555\">" << st.name << " " << st.first << "-" << st.last
      << "</text>\n";
  }
  for (double b = 0; b <= topBits; b += topBits > 40 ? 10 : 5) {
    s << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << yBits(b) << "\" y2=\""
      << yBits(b) << "\" stroke=\"#ccc\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << yBits(b) + 4
      << "\" text-anchor=\"end\" fill=\"" << kBitsColour << "\">" << static_cast<long>(b) << "</text>\n";
  }
  for (int d = 0; d <= decades; ++d) {
    const double g = d == 0 ? 0 : std::pow(10.0, d);
    s << "<text x=\"" << kWidth - kRight + 6 << "\" y=\"" << yGuesses(g) + 4 << "\" fill=\"" << kGuessColour
      << "\">" << static_cast<long>(g) << "</text>\n";
  }
  for (int l = 5; l <= lastLevel; l += 5)
    s << "<text x=\"" << x(l) << "\" y=\"" << kHeight - kBottom + 16 << "\" text-anchor=\"middle\">" << l
      << "</text>\n";
  s << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 8
    << "\" text-anchor=\"middle\">level</text>\n"
    << "<text transform=\"translate(" << kLeft - kName << "," << kTop + plotH / 2
    << ") rotate(-90)\" text-anchor=\"middle\" fill=\"" << kBitsColour
    << "\">difficulty, bits (a random player wins 1 in 2^bits)</text>\n"
    << "<text transform=\"translate(" << kWidth - kRight + kName << "," << kTop + plotH / 2
    << ") rotate(90)\" text-anchor=\"middle\" fill=\"" << kGuessColour
    << "\">guesses of a solver making forced drops first</text>\n";
  // The legend, above the stretches' names.
  s << "<circle cx=\"" << kLeft + 6 << "\" cy=\"14\" r=\"4\" fill=\"" << kBitsColour << "\"/><text x=\""
    << kLeft + 16 << "\" y=\"18\">difficulty (bits)</text>\n<rect x=\"" << kLeft + 152
    << "\" y=\"10\" width=\"8\" height=\"8\" fill=\"" << kGuessColour << "\"/><text x=\"" << kLeft + 166
    << "\" y=\"18\">guesses</text>\n";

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
