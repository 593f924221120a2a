/*
 * Turns a Retry-After value into the moment the wait ends. Text made of digits alone is counted as
 * seconds from now; anything else must read as a GMT date, or the result is none.
 */
#include "sdk/RetryAfter.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>

namespace sdk {

std::optional<RetryAfter::Clock::time_point> RetryAfter::Parse(std::string_view text, Clock::time_point now) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  if (text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Compared before adding: a huge number would overflow the clock.
    int64_t seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Digits too many for int64_t set ec and are cut as well. kLongest is 86400 seconds, so
    // "86400" passes and "86401" is cut.
    if (ec != std::errc() || seconds > std::chrono::duration_cast<std::chrono::seconds>(kLongest).count())
      return now + kLongest;
    return now + std::chrono::seconds(seconds);
  }
  std::tm tm{};
  std::istringstream in{std::string(text)};
  // Day and month names must match in English whatever the global locale is.
  in.imbue(std::locale::classic());
  in >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S GMT");
  if (in.fail()) return std::nullopt;
  // Compared as seconds: a date centuries away would overflow the clock.
  const time_t when = timegm(&tm);
  if (when > Clock::to_time_t(now + kLongest)) return now + kLongest;
  // A date already past is returned unchanged, before now.
  return Clock::from_time_t(when);
}

}  // namespace sdk
