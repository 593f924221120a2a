// A rewarded ad object of one ad unit: the reward is earned once the ad's
// display time has run; closing earlier closes it without a reward.
#pragma once
#include "sdk/FullScreenAd.h"

namespace sdk {

class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}
  AdEvent<const Reward&>& OnUserEarnedReward() { return EarnedReward(); }
};

}  // namespace sdk
