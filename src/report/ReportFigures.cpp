/*
 * Turns analytics events into the report's figures. The events are sorted and stripped of repeats,
 * then one pass gathers them into maps keyed by level or by revenue group. Medians, skips and
 * stops need the whole history of a level or an install, so they are worked out after that pass.
 * The ordered maps give the output its order.
 */
#include "report/ReportFigures.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/core/DateTimeText.h"

namespace {

struct Install {
  std::set<int> started, won;
};

double RoundMillionths(double value) { return std::round(value * 1e6) / 1e6; }

}  // namespace

int LevelNumber(const std::string& text) {
  // Nine digits at most keep n within an int. "007" gives 7, and "0" gives the same 0 as a bad
  // text, which FiguresFromEvents skips.
  if (text.empty() || text.size() > 9) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string UtcDay(int64_t seconds) {
  return engine::DateTimeText::FormatUtc(static_cast<std::time_t>(seconds), "%Y-%m-%d");
}

ReportFigures FiguresFromEvents(std::vector<ReportEvent> events) {
  std::sort(events.begin(), events.end(), [](const ReportEvent& a, const ReportEvent& b) {
    return std::tie(a.installationId, a.sequence) < std::tie(b.installationId, b.sequence);
  });
  events.erase(std::unique(events.begin(), events.end(),
                           [](const ReportEvent& a, const ReportEvent& b) {
                             return a.installationId == b.installationId && a.sequence == b.sequence;
                           }),
               events.end());

  ReportFigures figures;
  figures.events = events.size();
  std::map<int, LevelFigures> levels;
  std::map<int, std::set<std::string>> reached;
  std::map<int, std::vector<int64_t>> winTimes;
  std::map<std::tuple<std::string, std::string, std::string, std::string>, RevenueFigures> revenue;
  std::unordered_map<std::string, Install> installs;
  for (const ReportEvent& e : events) {
    // Looked up before the kind is checked, so an install without any level or ad event still
    // counts in figures.installs.
    Install& install = installs[e.installationId];
    if (e.kind != "event") continue;
    if (e.name == "level_start" || e.name == "level_end") {
      const int level = LevelNumber(e.level);
      if (level == 0) continue;
      LevelFigures& f = levels[level];
      f.level = level;
      if (e.name == "level_start") {
        ++f.starts;
        reached[level].insert(e.installationId);
        install.started.insert(level);
      } else {
        ++f.ends;
        f.boosters += e.boosters;
        if (e.success == "true") {
          ++f.wins;
          winTimes[level].push_back(e.playTime);
          install.won.insert(level);
        }
      }
    } else if (e.name == "paid_ad_impression") {
      const std::string day = UtcDay(e.time);
      RevenueFigures& r = revenue[{day, e.adFormat, e.adSource, e.currency}];
      r.day = day;
      r.format = e.adFormat;
      r.network = e.adSource;
      r.currency = e.currency;
      ++r.impressions;
      r.revenue += e.valueMicros;
    }
  }
  figures.installs = installs.size();
  for (auto& [level, times] : winTimes) {
    std::sort(times.begin(), times.end());
    // A level is in winTimes only once it has a win, so times is not empty. For 10, 20, 30, 40 the
    // index is 4 / 2 = 2, which gives 30.
    levels[level].medianWinSeconds = times[times.size() / 2];
  }
  for (auto& [level, ids] : reached) levels[level].installs = ids.size();
  for (const auto& [id, install] : installs) {
    if (install.started.empty()) continue;
    // An install that started 1, 2 and 5 and won only 1 has 5 as its furthest: it adds a skip at 2
    // and a stop without a win at 5. Levels 3 and 4, which it never started, get nothing from it.
    const int furthest = *install.started.rbegin();
    for (int level : install.started)
      if (level < furthest && !install.won.count(level)) ++levels[level].skips;
    LevelFigures& f = levels[furthest];
    ++f.stopped;
    if (!install.won.count(furthest)) ++f.stoppedNotWon;
  }
  for (auto& [level, f] : levels) figures.levels.push_back(f);
  for (auto& [key, r] : revenue) {
    // Summed in micros and scaled once at the end: 1234567 becomes 1.234567.
    r.revenue = RoundMillionths(r.revenue / 1e6);
    figures.revenue.push_back(r);
  }
  return figures;
}
