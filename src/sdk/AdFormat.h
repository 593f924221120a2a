// The ad formats the network serves; each has its own block of settings.
#pragma once
#include <string_view>

#include "engine/core/EnumNames.h"

namespace sdk {

enum class AdFormat { Banner, Interstitial, Rewarded, Native, AppOpen };

}  // namespace sdk

GF_ENUM_NAMES(sdk::AdFormat, "banner", "interstitial", "rewarded", "native", "app_open")

namespace sdk {

constexpr std::string_view ToString(AdFormat f) { return engine::EnumName(f, "banner"); }

}  // namespace sdk
