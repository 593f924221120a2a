// The ad format as the second ad manager reports it; the member name is sent.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

// The values run from 0 to 16 without a gap because ToString uses them as positions in its table.
// A new member needs its name at the matching position and a larger array size.
enum class AdTypeLog : int32_t {
  banner = 0,
  interstitial = 1,
  native = 2,
  video = 3,
  rewarded_video = 4,
  rewarded = 5,
  mraid = 6,
  mrec = 7,
  offer_wall = 8,
  playable = 9,
  more_apps = 10,
  video_interstitial = 11,
  medium = 12,
  custom = 13,
  banner_interstitial = 14,
  app_open = 15,
  other = 16,
};

}  // namespace Kestro

GF_ENUM_NAMES(Kestro::AdTypeLog, "banner", "interstitial", "native", "video", "rewarded_video", "rewarded",
              "mraid", "mrec", "offer_wall", "playable", "more_apps", "video_interstitial", "medium",
              "custom", "banner_interstitial", "app_open", "other")

namespace Kestro {

constexpr std::string_view ToString(AdTypeLog type) { return engine::EnumName(type, "other"); }

}  // namespace Kestro
