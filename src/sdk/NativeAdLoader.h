// Loads native ads for one ad unit. A request in flight completes even when
// the loader is dropped meanwhile, so a new loader per request is fine.
#pragma once
#include <memory>
#include <string>

#include "sdk/AdError.h"
#include "sdk/AdEvent.h"
#include "sdk/AdLoad.h"
#include "sdk/AdRequest.h"
#include "sdk/NativeAd.h"

namespace sdk {

class NativeAdLoader {
 public:
  explicit NativeAdLoader(std::string adUnitId);

  // Main thread.
  void LoadAd(const AdRequest& request);

  AdEvent<const std::shared_ptr<NativeAd>&>& OnNativeAdLoaded() { return s_->loaded; }
  AdEvent<const AdError&>& OnAdFailedToLoad() { return s_->failedToLoad; }

 private:
  struct State : LoadState {
    AdEvent<const std::shared_ptr<NativeAd>&> loaded;
    AdEvent<const AdError&> failedToLoad;
  };
  std::string adUnitId_;
  std::shared_ptr<State> s_;
};

}  // namespace sdk
