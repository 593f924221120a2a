// The report's pictures, SVG, drawn over the levels as the difficulty curve
// is (game/LevelPlot.h), so that one above the other they line up level for
// level; the revenue picture has the days along its foot instead.
#pragma once
#include <string>

#include "report/ReportFigures.h"

// Installs that reached each level, and of them those that won it.
std::string FunnelSvg(const ReportFigures& figures);
// Each level's measured difficulty: an attempt wins 1 in 2^bits, in the
// difficulty curve's units. A level without a win is drawn hollow at the
// least it can be (no win in n attempts: more than log2(n) bits).
std::string WinRateSvg(const ReportFigures& figures);
// Installs whose furthest level each level is, split by whether they won it.
std::string StopsSvg(const ReportFigures& figures);
// Revenue a day, one bar for each ad format, network and currency.
std::string RevenueSvg(const ReportFigures& figures);
