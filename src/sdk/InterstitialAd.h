// An interstitial ad object of one ad unit.
#pragma once
#include "sdk/FullScreenAd.h"

namespace sdk {

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
};

}  // namespace sdk
