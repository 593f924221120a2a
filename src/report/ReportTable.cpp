/*
 * Prints the figures as fixed-width text: the totals, one row a level, then one row a revenue
 * group or a line saying there is none. Rows are formatted with printf widths that must match the
 * literal header lines above them.
 */
#include "report/ReportTable.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace {

// The values go to snprintf unchecked, so each must have the exact type its format asks for: text
// as a C string, 64-bit counts cast to long long. A result is cut at 255 characters.
std::string Line(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

// Formats and networks are what devices reported: written escaped, they
// cannot drive the terminal.
void WriteReportTable(std::ostream& out, const ReportFigures& figures) {
  out << figures.installs << " installs, " << figures.events << " analytics events\n\n";
  out << "level  installs  starts    wins  win rate  attempts/win  median win s  boosters   skips  stopped "
         "(not won)\n";
  for (const LevelFigures& l : figures.levels) {
    // Ratios become text first, so that "-" can stand in the same column when there is nothing to
    // divide by. 30 starts with 4 wins give "13.3 %" here and "7.50" attempts a win below.
    const std::string rate = l.starts ? Line("%.1f %%", 100.0 * l.wins / l.starts) : "-";
    const std::string perWin = l.wins ? Line("%.2f", static_cast<double>(l.starts) / l.wins) : "-";
    const std::string median = l.wins ? std::to_string(l.medianWinSeconds) : "-";
    out << Line("%5d  %8llu  %6llu  %6llu  %8s  %12s  %12s  %8lld  %6llu  %7llu (%llu)\n", l.level,
                static_cast<unsigned long long>(l.installs), static_cast<unsigned long long>(l.starts),
                static_cast<unsigned long long>(l.wins), rate.c_str(), perWin.c_str(), median.c_str(),
                static_cast<long long>(l.boosters), static_cast<unsigned long long>(l.skips),
                static_cast<unsigned long long>(l.stopped), static_cast<unsigned long long>(l.stoppedNotWon));
  }
  if (figures.revenue.empty()) {
    out << "\nno ad revenue\n";
    return;
  }
  out << "\nday         format                network       currency  impressions       revenue\n";
  for (const RevenueFigures& r : figures.revenue)
    out << Line("%-10s  %-20s  %-12s  %-8s  %11llu  %12.6f\n", r.day.c_str(),
                engine::Log::Escaped(r.format).c_str(), engine::Log::Escaped(r.network).c_str(),
                engine::Log::Escaped(r.currency).c_str(), static_cast<unsigned long long>(r.impressions),
                r.revenue);
}
