// Attribution event names of the catalogue (no sender yet).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

// Pairs each value with its name by position, so members and table must stay in the same order:
// show_video is 3 and names[3] is "show_video".
enum class EventNameEnumForAf : int32_t {
  af_ad_view = 0,
  video_rewarded = 1,
  show_interstitial = 2,
  show_video = 3,
};

}  // namespace Kestro

GF_ENUM_NAMES(Kestro::EventNameEnumForAf, "af_ad_view", "video_rewarded", "show_interstitial", "show_video")

namespace Kestro {

inline std::string ToString(EventNameEnumForAf value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro
