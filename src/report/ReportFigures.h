// What the operator's report shows: the per-level funnel, where installs
// stopped, and ad revenue by day, format and network. The same figures come
// from the operator's ClickHouse table (ClickHouseSource.h) or from files of
// recorded events (EventFiles.h), computed by the same rules: the queries'
// rules are written once in ReportQueries.cpp and followed here.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct LevelFigures {
  int level = 0;
  uint64_t installs = 0;  // installs that started the level at least once
  uint64_t starts = 0;    // level_start events: attempts
  uint64_t wins = 0;      // level_end events with success "true"
  uint64_t ends = 0;      // level_end events
  int64_t boosters = 0;   // use_booster_count summed over the level_end events
  // play_time of the wins: the middle one (the upper of the two middle ones
  // for an even count), 0 without a win.
  int64_t medianWinSeconds = 0;
  uint64_t skips = 0;          // installs that went past the level without winning it
  uint64_t stopped = 0;        // installs whose furthest level this is
  uint64_t stoppedNotWon = 0;  // of them, those that never won it
  bool operator==(const LevelFigures&) const = default;
};

struct RevenueFigures {
  std::string day;  // YYYY-MM-DD, UTC
  std::string format, network, currency;
  uint64_t impressions = 0;
  double revenue = 0;  // in currency units, rounded to millionths
  bool operator==(const RevenueFigures&) const = default;
};

struct ReportFigures {
  uint64_t installs = 0;                // installations with any analytics event
  uint64_t events = 0;                  // analytics events, each (installation, sequence) once
  std::vector<LevelFigures> levels;     // by level, levels with a start or an end
  std::vector<RevenueFigures> revenue;  // by day, format, network, currency
  bool operator==(const ReportFigures&) const = default;
};

// One analytics event as the report reads it: the row's keys and the
// parameters the queries look at.
struct ReportEvent {
  std::string installationId;
  uint64_t sequence = 0;
  int64_t time = 0;  // seconds since 1970, UTC
  std::string kind, name;
  std::string level;                   // "level" as recorded (a text)
  std::string success;                 // "success" ("true" or "false")
  int64_t boosters = 0, playTime = 0;  // "use_booster_count", "play_time"
  std::string adFormat, adSource, currency;
  double valueMicros = 0;  // "valuemicros"
};

// The figures of these events. A (installation, sequence) pair seen twice
// counts once, as in the table, whose rows are keyed by it.
ReportFigures FiguresFromEvents(std::vector<ReportEvent> events);

// The level a "level" text names: its digits as a number, 0 for anything
// else (the queries read it the same way).
int LevelNumber(const std::string& text);
// YYYY-MM-DD of a time in seconds since 1970, UTC.
std::string UtcDay(int64_t seconds);
