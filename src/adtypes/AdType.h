// The ad format named in a revenue or placement report. Receivers report the
// member names as text, so the names (odd spelling included) are part of the
// reports.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/EnumNames.h"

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
GF_ENUM_NAMES(AdType, "undefined", "banner", "interstital", "rewarded_video", "app_open", "native_banner")

constexpr std::string_view ToString(AdType type) { return engine::EnumName(type, "undefined"); }
