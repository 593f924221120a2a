// A full-screen ad object of one ad unit (interstitial, rewarded or app-open):
// request, loaded, show, close. The object serves request after request;
// ReleaseAd drops the loaded ad and any request in flight, Destroy (or the
// destructor) ends every event of the object. Handlers run on the network's
// event thread.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/AdError.h"
#include "sdk/AdEvent.h"
#include "sdk/AdFormat.h"
#include "sdk/AdLoad.h"
#include "sdk/AdRequest.h"
#include "sdk/PaidValue.h"
#include "sdk/Reward.h"

namespace sdk {

class FullScreenAd {
 public:
  FullScreenAd(AdFormat format, std::string adUnitId);
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // Main thread.
  void LoadAd(const AdRequest& request);
  void Show();
  void ReleaseAd();
  void Destroy();

  // Any thread. False again once the ad has been shown.
  bool IsLoaded() const;
  // The mediation adapter that served the last loaded ad; empty before one loaded.
  std::string GetMediationAdapterClassName() const;
  const std::string& adUnitId() const { return adUnitId_; }
  AdFormat format() const { return format_; }

  AdEvent<>& OnAdLoaded() { return s_->loaded; }
  AdEvent<const AdError&>& OnAdFailedToLoad() { return s_->failedToLoad; }
  AdEvent<>& OnAdOpening() { return s_->opening; }
  AdEvent<>& OnAdClosed() { return s_->closed; }
  AdEvent<const AdError&>& OnAdFailedToShow() { return s_->failedToShow; }
  AdEvent<const PaidValue&>& OnAdPaid() { return s_->paid; }

 protected:
  struct State : LoadState {
    AdEvent<> loaded, opening, closed;
    AdEvent<const AdError&> failedToLoad, failedToShow;
    AdEvent<const PaidValue&> paid;
    AdEvent<const Reward&> earnedReward;
  };
  AdEvent<const Reward&>& EarnedReward() { return s_->earnedReward; }
  // A load whose result goes to `completion` (an error, or none when it
  // filled) instead of the loaded and failed-to-load events.
  void LoadAd(const AdRequest& request, std::function<void(const std::optional<AdError>&)> completion);
  void FailToShow(int code, std::string message);

  AdFormat format_;
  std::string adUnitId_;
  std::shared_ptr<State> s_;
};

}  // namespace sdk
