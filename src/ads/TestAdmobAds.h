// A second, self-contained ad manager: starts the ad network by itself, keeps
// a banner, an interstitial, a rewarded and an app-open ad loaded, each with
// its own state and retry table, and reports every paid event to the revenue
// tracker. Nothing else in the game calls it.
#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsState.h"
#include "adtypes/AdTypeLog.h"
#include "adtypes/AdsPlatform.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sched/Routine.h"
#include "sdk/AdSize.h"
#include "sdk/PaidValue.h"
#include "sdk/TestAdUnits.h"

namespace sdk {
class AppOpenAd;
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace sdk

class TestAdmobAds : public engine::Component {
  GF_COMPONENT(TestAdmobAds)
 public:
  TestAdmobAds();
  ~TestAdmobAds() override;

  static constexpr std::string_view TestBannerId = sdk::TestAdUnits::Banner;
  static constexpr std::string_view TestInterstitialId = sdk::TestAdUnits::Interstitial;
  static constexpr std::string_view TestVideoId = sdk::TestAdUnits::Rewarded;
  static constexpr std::string_view TestOpenId = sdk::TestAdUnits::AppOpen;

  bool testAds = false;
  bool logFail = false;
  std::vector<std::string> testDeviceIds{"5D2C8A41F09B4E67A3C1D8E2F6B0975A"};
  std::string bannerId, interstitialId, videoId, openId;

  template <class V>
  void Fields(V& v) {
    v("testAds", testAds);
    v("logFail", logFail);
    v("testDeviceIds", testDeviceIds);
    v("bannerId", bannerId);
    v("interstitialId", interstitialId);
    v("videoId", videoId);
    v("openId", openId);
  }

  virtual std::string BannerId() const;
  virtual std::string InterstitialId() const;
  virtual std::string VideoId() const;
  virtual std::string OpenId() const;

  std::unique_ptr<sdk::BannerView> _bannerView;
  std::unique_ptr<sdk::InterstitialAd> _interstitial;
  std::unique_ptr<sdk::RewardedAd> _rewardedAd;
  std::shared_ptr<sdk::AppOpenAd> _appOpenAds;
  bool _initialized = false;
  AdsState _bannerState = AdsState::NotStart, _intersState = AdsState::NotStart,
           _videoState = AdsState::NotStart, _openAdsState = AdsState::NotStart;
  int32_t _retryBannerAttempt = 0, retryIntersAttempt = 0, _retryRewardAttempt = 0, retryOpenAttempt = 0;
  std::string bannerAdapter, interstitialAdapter, rewardedAdapter, openAdsAdapter;
  sdk::AdSize _adaptiveSize;
  float _lastTimeFocus = 0.0f;

  bool IsInitialized() const { return _initialized; }
  bool BannerIsShowing() const { return _bannerState == AdsState::Loaded; }
  bool IntersIsShowing() const { return _intersState == AdsState::Showing; }
  bool VideoIsShowing() const { return _videoState == AdsState::Showing; }
  bool IsInterstitialReady() const;
  bool IsRealInterstitialReady() const { return IsInterstitialReady(); }
  bool IsVideoAdsReady() const;
  bool IsOpenAdsReady() const { return _appOpenAds != nullptr; }
  void ShowInterstitial();
  void ShowVideoAds();
  bool ShowOpenAds();
  void CheckShowBanner();
  void DestroyBanner();
  void RequestNewAds();
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedAd();
  void RequestOpenAds();
  engine::Routine IeRequestBanner(float time);
  engine::Routine IeRequestInters(float time);
  engine::Routine IeRequestReward(float time);
  engine::Routine IeRequestOpenAds(float time);
  void SetupAdmob();
  // Revenue of one paid event, on the main thread.
  void HandleAdPaidEvent(const void* sender, const sdk::PaidValue& args, Kestro::AdTypeLog adType,
                         const std::string& adapter, AdsPlatform platform);

  void Start() override;
  void OnApplicationFocus(bool focused) override;

  // 2 to the power clamp(failures, 3, cap) seconds.
  static float RetryDelay(int32_t failures, int cap);

 private:
  engine::Routine waitFor(float seconds);
  // Runs `work` on the main thread at the next frame, unless the manager is gone.
  static void OnMainThread(const engine::Ref<TestAdmobAds>& self, std::function<void(TestAdmobAds&)> work);
  std::thread::id mainThread_;
};
