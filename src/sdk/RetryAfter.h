// Reads an HTTP Retry-After value: a number of seconds or an HTTP date.
#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace sdk {

class RetryAfter {
 public:
  using Clock = std::chrono::system_clock;
  // The moment the wait ends, or none when the text is neither form.
  static std::optional<Clock::time_point> Parse(std::string_view text, Clock::time_point now);
};

}  // namespace sdk
