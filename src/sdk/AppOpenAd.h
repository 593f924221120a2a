// An app-open ad: loaded in one call with a completion that receives the ad
// or the load error; presented, dismissed or failing to present like the
// other full-screen formats.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "sdk/FullScreenAd.h"

namespace sdk {

enum class ScreenOrientation { Portrait, Landscape };

class AppOpenAd : public FullScreenAd {
 public:
  using Completion = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
  // Main thread. The completion runs on the network's event thread.
  static void Load(std::string adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   Completion completion);

  explicit AppOpenAd(std::string adUnitId) : FullScreenAd(AdFormat::AppOpen, std::move(adUnitId)) {}
  AdEvent<>& OnAdDismissed() { return OnAdClosed(); }
  AdEvent<const AdError&>& OnAdFailedToPresent() { return OnAdFailedToShow(); }
  AdEvent<>& OnAdPresented() { return OnAdOpening(); }
  std::string ToString() const { return "AppOpenAd(" + adUnitId() + ")"; }
};

}  // namespace sdk
