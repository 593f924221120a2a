// Dates and times as text: the game's one form, local time
// "YYYY-MM-DD HH:MM:SS", for log lines and stored entries; and in UTC, in a
// form of strftime's, for file names and the report's days.
#pragma once
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTimeText {
 public:
  using Clock = std::chrono::system_clock;
  static std::string Format(Clock::time_point t);
  static std::string Now() { return Format(Clock::now()); }
  // Seconds since the epoch in UTC; empty for a moment no calendar holds.
  static std::string FormatUtc(std::time_t seconds, const char* form);
  // The moment a text of the game's form names (seconds may be left out), or none.
  static std::optional<Clock::time_point> Parse(std::string_view text);
  // Midnight, local time, of the day of `t`.
  static Clock::time_point Midnight(Clock::time_point t);

 private:
  static std::string Write(const std::tm& tm, const char* form);
};

}  // namespace engine
