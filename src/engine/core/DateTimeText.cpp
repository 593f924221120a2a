/*
 * Converts between time points, calendar fields and text. Format and FormatUtc break a moment down
 * in local time and UTC and share Write; Parse and Midnight go back through mktime, which takes
 * the fields as local time.
 */
#include "engine/core/DateTimeText.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace engine {

std::string DateTimeText::Write(const std::tm& tm, const char* form) {
  char buf[64];
  // strftime returns 0 when the text does not fit, leaving the buffer unspecified.
  return std::strftime(buf, sizeof buf, form, &tm) ? buf : "";
}

std::string DateTimeText::Format(Clock::time_point t) {
  const std::time_t tt = Clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return Write(tm, "%Y-%m-%d %H:%M:%S");
}

std::string DateTimeText::FormatUtc(std::time_t seconds, const char* form) {
  std::tm tm{};
  return gmtime_r(&seconds, &tm) ? Write(tm, form) : "";
}

std::optional<DateTimeText::Clock::time_point> DateTimeText::Parse(std::string_view text) {
  for (const char* form : {"%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M"}) {
    // Each form starts afresh: "2024-05-01 10:20" fails the first for want of seconds, then passes
    // the second with tm_sec 0.
    std::tm tm{};
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> std::get_time(&tm, form);
    if (in.fail()) continue;
    in >> std::ws;
    if (!in.eof()) continue;
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == static_cast<std::time_t>(-1)) continue;
    return Clock::from_time_t(tt);
  }
  return std::nullopt;
}

DateTimeText::Clock::time_point DateTimeText::Midnight(Clock::time_point t) {
  std::time_t tt = Clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  // Midnight may lie on the other side of a clock change from `t`, so mktime works out daylight
  // saving anew.
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}

}  // namespace engine
