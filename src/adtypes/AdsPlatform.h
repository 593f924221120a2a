// The ad platform named in a revenue report; receivers report the member name.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/EnumNames.h"

enum class AdsPlatform : int32_t {
  applovinmax = 0,
  googleadmob = 1,
  ironsource = 2,
};

// The member name; empty for a value outside the members, so the caller can
// tell it apart (the revenue tracker rejects such a platform).
GF_ENUM_NAMES(AdsPlatform, "applovinmax", "googleadmob", "ironsource")

constexpr std::string_view ToString(AdsPlatform platform) { return engine::EnumName(platform, ""); }
