// The ad platform named in a revenue report; receivers report the member name.
#pragma once
#include <cstdint>
#include <string_view>

enum class AdsPlatform : int32_t {
  applovinmax = 0,
  googleadmob = 1,
  ironsource = 2,
};

// The member name; empty for a value outside the members, so the caller can
// tell it apart (the revenue tracker rejects such a platform).
constexpr std::string_view ToString(AdsPlatform platform) {
  switch (platform) {
    case AdsPlatform::applovinmax:
      return "applovinmax";
    case AdsPlatform::googleadmob:
      return "googleadmob";
    case AdsPlatform::ironsource:
      return "ironsource";
  }
  return "";
}
