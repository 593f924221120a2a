// Parameter values of the catalogue (no sender yet).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

// Pairs three parameter values with their text by position, so members and table must keep the
// same order; a number outside 0 to 2 is returned as decimal text.
enum class ParameterValue : int32_t {
  IntersAds = 0,
  RewardedAds = 1,
  ad_break = 2,
};

}  // namespace Kestro

GF_ENUM_NAMES(Kestro::ParameterValue, "IntersAds", "RewardedAds", "ad_break")

namespace Kestro {

inline std::string ToString(ParameterValue value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro
