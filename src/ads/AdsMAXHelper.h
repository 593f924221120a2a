// The ad manager play and UI use: interstitial, rewarded, banner and native
// ads over the ad network, with back-off retries, the rewarded wait, the time
// gaps since the last shows, and every paid event reported to the handler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adtypes/IAdPaid.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/core/SingletonMono.h"
#include "engine/sched/Routine.h"
#include "sdk/AdError.h"
#include "sdk/AdSize.h"
#include "sdk/PaidValue.h"
#include "sdk/TestAdUnits.h"

namespace sdk {
class InterstitialAd;
class RewardedAd;
class BannerView;
class NativeAd;
class NativeAdLoader;
}  // namespace sdk
namespace engine {
class Image;
class Text;
}  // namespace engine

class AdsMAXHelper : public SingletonMono<AdsMAXHelper> {
  GF_COMPONENT(AdsMAXHelper)
 public:
  AdsMAXHelper();
  ~AdsMAXHelper() override;

  static constexpr std::string_view TestBannerId = sdk::TestAdUnits::Banner;
  static constexpr std::string_view TestInterstitialId = sdk::TestAdUnits::Interstitial;
  static constexpr std::string_view TestVideoId = sdk::TestAdUnits::Rewarded;
  static constexpr std::string_view TestNativeId = sdk::TestAdUnits::Native;
  static constexpr AdsPlatform Platform = AdsPlatform::googleadmob;

  // Set in the scene.
  bool testAds = false;
  std::string bannerId, interstitialId, videoId, nativeId;
  engine::Ref<engine::GameObject> adNatovePannel;
  engine::Ref<engine::Image> adIcon, adChoices;
  engine::Ref<engine::Text> adHeadline, adCallToAction, adAdvertiser;

  template <class V>
  void Fields(V& v) {
    v("testAds", testAds);
    v("bannerId", bannerId);
    v("interstitialId", interstitialId);
    v("videoId", videoId);
    v("nativeId", nativeId);
    v("adNatovePannel", adNatovePannel);
    v("adIcon", adIcon);
    v("adChoices", adChoices);
    v("adHeadline", adHeadline);
    v("adCallToAction", adCallToAction);
    v("adAdvertiser", adAdvertiser);
  }

  virtual std::string BannerId() const;
  virtual std::string InterstitialId() const;
  virtual std::string VideoId() const;
  virtual std::string NativeId() const;

  // Set at run time.
  IAdPaid* adPaidHandler = nullptr;
  std::unique_ptr<sdk::InterstitialAd> interstitial;
  std::unique_ptr<sdk::RewardedAd> rewardedAd;
  std::unique_ptr<sdk::BannerView> bannerView;
  sdk::AdSize _adaptiveSize;
  std::shared_ptr<sdk::NativeAd> nativeAd;
  std::string interstitialAdapter, rewardedAdapter, bannerAdapter, nativeAdsAdapter;
  bool isBannerShowing = false;
  bool nativeAdLoaded = false;
  int32_t interstitialRetryAttempt = 0;
  int32_t rewardedRetryAttempt = 0;
  // Every callback given since the last outcome; all get the next one.
  std::vector<std::function<void(bool)>> OnFinishInterstitialAds;
  std::function<void(bool)> OnFinishRewardedAds;
  std::function<void()> OnOpenInterstitialAds, OnCloseInterstitialAds, OnOpenRewardAds, OnCloseRewardAds;

  bool nativeAdContentReady() const { return nativeAdContentReady_; }
  void setNativeAdContentReady(bool ready) { nativeAdContentReady_ = ready; }

  // Real-time clock values of the last show starts; -100 until the first.
  static inline const engine::RunValue<float> lastTimeshowInter{-100.0f};
  static inline const engine::RunValue<float> lastTimeshowReward{-100.0f};
  static int32_t GapShowInterAds();
  static int32_t GapShowRewardAds();
  // Seconds the native panel waits before it asks for fresh content, read each
  // time the panel is shown. The app hands in its remote value as a run begins.
  static inline const engine::RunValue<std::function<int32_t()>> NativeRefreshDelayProvider;
  // What the panel waits without a provider (the shipped remote value).
  static constexpr int32_t kDefaultNativeRefreshDelay = 30;

  void Init(IAdPaid* handler);
  void ShowInterstitial(std::function<void(bool)> FinishInterstitialAds, const std::string& placement);
  // `earned`, when given, is called as the ad's reward is earned (its time has
  // run out), before the player closes it and FinishRewardedAds hears true:
  // what must survive the game being closed on the ad is kept there.
  void ShowRewardedAd(std::function<void(bool)> FinishRewardedAds, const std::string& placement,
                      std::function<void()> earned = {});
  void LoadInterstitial();
  void LoadRewardedAd();

  // Banner and native panel.
  void InitializeBannerAds();
  void ToggleBannerVisibility(bool isShow);
  void InitializeNativeAds();
  void ToggleMRecVisibility(bool isShow);
  // Fills the native panel at the first frame after a native ad arrived.
  void Update() override;

 private:
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  engine::Routine WaitForVideoAdsReady(std::string placement);
  void ShowLoadedRewardedAd();
  void FinishInterstitial(bool shown);
  void FinishRewarded(bool shown);
  engine::RoutineHandle rewardedWait_;  // the pending request's wait for its ad
  bool rewardedShowing_ = false;        // its ad is on the screen
  std::function<void()> rewardEarned_;  // the pending request's, until its reward or answer
  void HandleNativeAdLoaded(const std::shared_ptr<sdk::NativeAd>& ad);
  static int32_t NativeRefreshDelay();
  void ReportPaid(const sdk::PaidValue& value, AdType type, const std::string& adapter);

  // The two halves of an SDK event. The part done as the event arrives runs
  // at once when the event comes on the main thread; from another thread it
  // goes to the main thread, in arrival order, since it schedules delayed
  // calls and calls back the callers. The main-thread part always goes
  // through the network's executor and so runs at the next frame. Neither
  // runs once the manager is gone.
  using Work = std::function<void(AdsMAXHelper&)>;
  static void AsItArrives(const engine::Ref<AdsMAXHelper>& self, std::thread::id mainThread, Work work);
  static void OnMainThread(const engine::Ref<AdsMAXHelper>& self, Work work);
  // An event handler that does `work(manager, event arguments...)` as the event arrives.
  template <class... Args, class F>
  auto Arriving(F work) {
    return [self = engine::Ref<AdsMAXHelper>(this), main = mainThread_, work](const Args&... args) {
      AsItArrives(self, main, [work, args...](AdsMAXHelper& m) { work(m, args...); });
    };
  }

  bool nativeAdContentReady_ = false;
  std::unique_ptr<sdk::NativeAdLoader> nativeAdLoader;
  uint64_t nativePaidHandler_ = 0;
  std::thread::id mainThread_;
};
