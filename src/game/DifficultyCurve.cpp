#include "game/DifficultyCurve.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/LevelPlot.h"

std::string DifficultyCurveSvg(const std::vector<CurvePoint>& points) {
  int lastLevel = 50;
  double top = 10;
  for (const CurvePoint& p : points) {
    lastLevel = std::max(lastLevel, p.level);
    if (std::isfinite(p.bits)) top = std::max(top, p.bits);
  }
  top = RoundTop(top);
  const LevelPlot plot(lastLevel, top, top > 40 ? 10 : 5);
  std::ostringstream s;
  plot.Begin(s, "difficulty (bits: a random player wins 1 in 2^bits)");
  s << "<polyline fill=\"none\" stroke=\"#3a6fb0\" stroke-width=\"2\" points=\"";
  for (const CurvePoint& p : points)
    if (std::isfinite(p.bits)) s << plot.X(p.level) << "," << plot.Y(p.bits) << " ";
  s << "\"/>\n";
  for (const CurvePoint& p : points)
    if (std::isfinite(p.bits))
      s << "<circle cx=\"" << plot.X(p.level) << "\" cy=\"" << plot.Y(p.bits)
        << "\" r=\"3\" fill=\"#3a6fb0\"><title>level " << p.level << ": " << p.bits
        << " bits</title></circle>\n";
  LevelPlot::End(s);
  return s.str();
}
