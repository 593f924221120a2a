// The size of a banner view in density-independent pixels.
#pragma once

namespace sdk {

enum class AdPosition { Top, Bottom };

struct AdSize {
  int width = 320;
  int height = 50;
  // The anchored adaptive size for the current orientation at the full
  // screen width: a sixth of the width high, kept between 50 and 90.
  static AdSize AnchoredAdaptiveFullWidth();
  bool operator==(const AdSize&) const = default;
};

}  // namespace sdk
