// The ad formats the network serves; each has its own block of settings.
#pragma once
#include <string_view>

namespace sdk {

enum class AdFormat { Banner, Interstitial, Rewarded, Native, AppOpen };

constexpr std::string_view ToString(AdFormat f) {
  switch (f) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Native:
      return "native";
    case AdFormat::AppOpen:
      return "app_open";
  }
  return "banner";
}

}  // namespace sdk
