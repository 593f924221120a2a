// The ad format named in a revenue or placement report. Receivers report the
// member names as text, so the names (odd spelling included) are part of the
// reports.
#pragma once
#include <cstdint>
#include <string_view>

enum class AdType : int32_t {
  undefined = 0,
  banner = 1,
  interstital = 2,
  rewarded_video = 3,
  app_open = 4,
  native_banner = 5,
};

// The member name, character for character; a value outside the members
// answers its number would be a guess, so it reads "undefined".
constexpr std::string_view ToString(AdType type) {
  switch (type) {
    case AdType::undefined:
      return "undefined";
    case AdType::banner:
      return "banner";
    case AdType::interstital:
      return "interstital";
    case AdType::rewarded_video:
      return "rewarded_video";
    case AdType::app_open:
      return "app_open";
    case AdType::native_banner:
      return "native_banner";
  }
  return "undefined";
}
