// Ad formats of the catalogue (no sender yet).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

enum class AdFormat : int32_t {
  interstitial = 0,
  video_rewarded = 1,
};

}  // namespace Kestro

GF_ENUM_NAMES(Kestro::AdFormat, "interstitial", "video_rewarded")

namespace Kestro {

inline std::string ToString(AdFormat value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro
