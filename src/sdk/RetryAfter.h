// Reads an HTTP Retry-After value: a number of seconds or an HTTP date.
#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace sdk {

class RetryAfter {
 public:
  using Clock = std::chrono::system_clock;
  // The longest pause a server can ask for: a longer one (or one that would
  // overflow the clock) is cut to it.
  static constexpr std::chrono::hours kLongest{24};
  // The moment the wait ends, at most kLongest from now, or none when the
  // text is neither form.
  static std::optional<Clock::time_point> Parse(std::string_view text, Clock::time_point now);
};

}  // namespace sdk
