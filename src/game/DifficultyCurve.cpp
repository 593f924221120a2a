/*
 * Builds the plot in one pass over a string stream: scales first, then shaded stretches, grid,
 * axis labels, curve and dots. SVG paints in document order, so the curve must be written after
 * the bands and grid to stay on top. Two small mappings, x for levels and y for bits, place
 * everything inside the margins.
 */
#include "game/DifficultyCurve.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double kWidth = 820, kHeight = 360;
constexpr double kLeft = 56, kRight = 16, kTop = 28, kBottom = 44;

struct Stretch {
  int first, last;
  const char* name;
  const char* fill;
};
constexpr Stretch kStretches[] = {
    {1, 10, "teach", "#e8f4e0"}, {11, 30, "combine", "#fdf3d8"}, {31, 50, "master", "#f9e1dc"}};

}  // namespace

std::string DifficultyCurveSvg(const std::vector<CurvePoint>& points) {
  // The axis spans at least 50 levels and 10 bits, so a short or empty list still gives a full
  // frame. Infinite bits must not reach the maximum, or the scale would be lost.
  int lastLevel = 50;
  double top = 10;
  for (const CurvePoint& p : points) {
    lastLevel = std::max(lastLevel, p.level);
    if (std::isfinite(p.bits)) top = std::max(top, p.bits);
  }
  // Rounds up to a whole ten, so 12.3 bits gives an axis ending at 20.
  top = std::ceil(top / 10) * 10;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // Each level owns a slot and sits in its middle: with 50 levels over 748 units, level 1 lands at
  // 56 + 7.48 = 63.48.
  auto x = [&](double level) { return kLeft + (level - 0.5) / lastLevel * plotW; };
  // SVG's y grows downward, so bits are subtracted from the bottom edge: 0 gives 316 and the top
  // value gives 28.
  auto y = [&](double bits) { return kTop + plotH - bits / top * plotH; };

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
      << "\" text-anchor=\"middle\" fill=\"#555\">" << st.name << " " << st.first << "-" << st.last << "</text>\n";
  }
  // Lines come every 5 bits up to a top of 40, then every 10 to keep the labels apart.
  for (double b = 0; b <= top; b += top > 40 ? 10 : 5) {
    s << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << y(b) << "\" y2=\"" << y(b)
      << "\" stroke=\"#ccc\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << y(b) + 4 << "\" text-anchor=\"end\">" << b
      << "</text>\n";
  }
  for (int l = 5; l <= lastLevel; l += 5)
    s << "<text x=\"" << x(l) << "\" y=\"" << kHeight - kBottom + 16 << "\" text-anchor=\"middle\">" << l
      << "</text>\n";
  s << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 8 << "\" text-anchor=\"middle\">level</text>\n"
    << "<text transform=\"translate(14," << kTop + plotH / 2
    << ") rotate(-90)\" text-anchor=\"middle\">difficulty (bits: a random player wins 1 in 2^bits)</text>\n";
  s << "<polyline fill=\"none\" stroke=\"#3a6fb0\" stroke-width=\"2\" points=\"";
  // Points join in the order given, so callers pass them by level. A level with infinite bits is
  // left out and its neighbours are joined directly.
  for (const CurvePoint& p : points)
    if (std::isfinite(p.bits)) s << x(p.level) << "," << y(p.bits) << " ";
  s << "\"/>\n";
  for (const CurvePoint& p : points)
    if (std::isfinite(p.bits))
      s << "<circle cx=\"" << x(p.level) << "\" cy=\"" << y(p.bits) << "\" r=\"3\" fill=\"#3a6fb0\"><title>level "
        << p.level << ": " << p.bits << " bits</title></circle>\n";
  s << "</svg>\n";
  return s.str();
}
