// Dates and times in the game's one text form, local time
// "YYYY-MM-DD HH:MM:SS", for log lines and stored entries.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class DateTimeText {
 public:
  using Clock = std::chrono::system_clock;
  static std::string Format(Clock::time_point t);
  static std::string Now() { return Format(Clock::now()); }
  // The moment a text of that form names (seconds may be left out), or none.
  static std::optional<Clock::time_point> Parse(std::string_view text);
  // Midnight, local time, of the day of `t`.
  static Clock::time_point Midnight(Clock::time_point t);
};
