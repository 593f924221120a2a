// A banner view of one ad unit at a screen position. A loaded banner is
// displayed until it is hidden; each load is one impression and one paid
// event. Destroy (or the destructor) removes it and ends its events.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/AdError.h"
#include "sdk/AdEvent.h"
#include "sdk/AdLoad.h"
#include "sdk/AdRequest.h"
#include "sdk/AdSize.h"
#include "sdk/PaidValue.h"

namespace sdk {

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Main thread.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  bool IsLoaded() const;
  // Loaded, not hidden and not destroyed: what the screen shows.
  bool IsVisible() const;
  std::string GetMediationAdapterClassName() const;
  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  AdEvent<>& OnBannerAdLoaded() { return s_->loaded; }
  AdEvent<const AdError&>& OnBannerAdLoadFailed() { return s_->failedToLoad; }
  AdEvent<>& OnAdFullScreenContentOpened() { return s_->opening; }
  AdEvent<>& OnAdFullScreenContentClosed() { return s_->closed; }
  AdEvent<const PaidValue&>& OnAdPaid() { return s_->paid; }

  // The banners that are visible now, for the renderer.
  struct Info {
    std::string adUnitId;
    AdSize size;
    AdPosition position;
  };
  static std::vector<Info> VisibleBanners();

 private:
  struct State : LoadState {
    bool hidden = false;
    AdEvent<> loaded, opening, closed;
    AdEvent<const AdError&> failedToLoad;
    AdEvent<const PaidValue&> paid;
  };
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  std::shared_ptr<State> s_;
};

}  // namespace sdk
