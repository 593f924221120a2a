// The network's published test ad units: they always serve test ads and are
// safe to use in development builds.
#pragma once
#include <string_view>

namespace sdk::TestAdUnits {

inline constexpr std::string_view Banner = "gn-adu-pub-7310000000000042/1000000001";
inline constexpr std::string_view Interstitial = "gn-adu-pub-7310000000000042/1000000002";
inline constexpr std::string_view Rewarded = "gn-adu-pub-7310000000000042/1000000003";
inline constexpr std::string_view Native = "gn-adu-pub-7310000000000042/1000000004";
inline constexpr std::string_view AppOpen = "gn-adu-pub-7310000000000042/1000000005";

static_assert(Banner.size() == 38 && Interstitial.size() == 38 && Rewarded.size() == 38 &&
              Native.size() == 38 && AppOpen.size() == 38);

}  // namespace sdk::TestAdUnits
