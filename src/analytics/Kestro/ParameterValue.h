// Parameter values of the catalogue (no sender yet).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestro {

// Pairs three parameter values with their text by position, so members and table must keep the
// same order; a number outside 0 to 2 is returned as decimal text.
enum class ParameterValue : int32_t {
  IntersAds = 0,
  RewardedAds = 1,
  ad_break = 2,
};

inline std::string ToString(ParameterValue value) {
  static constexpr std::array<std::string_view, 3> names = {"IntersAds", "RewardedAds", "ad_break"};
  auto i = static_cast<size_t>(value);
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int32_t>(value));
}

}  // namespace Kestro
