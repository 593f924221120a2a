// Ad formats of the catalogue (no sender yet).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestro {

enum class AdFormat : int32_t {
  interstitial = 0,
  video_rewarded = 1,
};

inline std::string ToString(AdFormat value) {
  static constexpr std::array<std::string_view, 2> names = {"interstitial", "video_rewarded"};
  auto i = static_cast<size_t>(value);
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int32_t>(value));
}

}  // namespace Kestro
