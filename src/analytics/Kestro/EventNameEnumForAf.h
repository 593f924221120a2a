// Attribution event names of the catalogue (no sender yet).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestro {

// Pairs each value with its name by position, so members and table must stay in the same order:
// show_video is 3 and names[3] is "show_video".
enum class EventNameEnumForAf : int32_t {
  af_ad_view = 0,
  video_rewarded = 1,
  show_interstitial = 2,
  show_video = 3,
};

inline std::string ToString(EventNameEnumForAf value) {
  static constexpr std::array<std::string_view, 4> names = {"af_ad_view", "video_rewarded",
                                                            "show_interstitial", "show_video"};
  // Negative values wrap to huge ones and so also end as plain numbers.
  auto i = static_cast<size_t>(value);
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int32_t>(value));
}

}  // namespace Kestro
