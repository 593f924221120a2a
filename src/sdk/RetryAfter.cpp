#include "sdk/RetryAfter.h"

#include <charconv>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>

#include "engine/CharConv.h"

namespace sdk {

std::optional<RetryAfter::Clock::time_point> RetryAfter::Parse(std::string_view text, Clock::time_point now) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  int64_t seconds = 0;
  auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), seconds);
  if (ec == std::errc() && end == text.data() + text.size()) {
    if (seconds < 0) return std::nullopt;
    return now + std::chrono::seconds(seconds);
  }
  std::tm tm{};
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S GMT");
  if (in.fail()) return std::nullopt;
  return Clock::from_time_t(timegm(&tm));
}

}  // namespace sdk
