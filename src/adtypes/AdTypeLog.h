// The ad format as the second ad manager reports it; the member name is sent.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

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

constexpr std::string_view ToString(AdTypeLog type) {
  constexpr std::array<std::string_view, 17> names = {"banner",   "interstitial",   "native",
                                                      "video",    "rewarded_video", "rewarded",
                                                      "mraid",    "mrec",           "offer_wall",
                                                      "playable", "more_apps",      "video_interstitial",
                                                      "medium",   "custom",         "banner_interstitial",
                                                      "app_open", "other"};
  // A negative value becomes a huge index in this cast, so one bound check covers both ends: -1
  // and 17 both read "other", while 15 reads "app_open".
  auto i = static_cast<size_t>(type);
  return i < names.size() ? names[i] : std::string_view("other");
}

}  // namespace Kestro
