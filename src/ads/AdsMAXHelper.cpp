/*
 * Drives four ad formats (interstitial, rewarded, banner, native panel) from loading to display
 * and passes their revenue to one paid-event handler. Init starts the network, and its completion
 * callback creates the ad objects, so until then the interstitial and rewarded calls find none and
 * answer false. SDK events reach the component either as they arrive or through the main-thread
 * queue, guarded by a reference that is checked when the work runs. Interstitial and rewarded
 * requests park a callback that the matching Finish method takes out and answers. Failed loads
 * schedule their own retry, and native content is handed to Update through a flag.
 */
#include "ads/AdsMAXHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sched/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdRequest.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/MainThreadExecutor.h"
#include "sdk/NativeAd.h"
#include "sdk/NativeAdLoader.h"
#include "sdk/RewardedAd.h"

GF_COMPONENT_FIELDS(AdsMAXHelper)

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// 2, 4, 8, 16, 32, 64 seconds, then 64 for every further failure in a row.
float BackOffDelay(int32_t failures) { return std::pow(2.0f, static_cast<float>(std::min(6, failures))); }

}  // namespace

// Defined here, where the sdk ad classes are complete types: destroying a unique_ptr needs the
// full class.
AdsMAXHelper::AdsMAXHelper() = default;
AdsMAXHelper::~AdsMAXHelper() = default;

// The id is chosen when an ad object is built, not per load. Changing testAds later therefore
// reaches the banner and native loader at their next rebuild, while an existing interstitial or
// rewarded ad keeps the id it was made with.
std::string AdsMAXHelper::BannerId() const { return testAds ? std::string(TestBannerId) : bannerId; }
std::string AdsMAXHelper::InterstitialId() const {
  return testAds ? std::string(TestInterstitialId) : interstitialId;
}
std::string AdsMAXHelper::VideoId() const { return testAds ? std::string(TestVideoId) : videoId; }
std::string AdsMAXHelper::NativeId() const { return testAds ? std::string(TestNativeId) : nativeId; }

// Whole seconds since the last interstitial show was asked for, with the fraction cut off: 29.9 s
// gives 29, so a 30 s threshold is met only once 30 full seconds have gone by.
int32_t AdsMAXHelper::GapShowInterAds() {
  return static_cast<int32_t>(engine::Time::realtimeSinceStartup() - lastTimeshowInter);
}
int32_t AdsMAXHelper::GapShowRewardAds() {
  return static_cast<int32_t>(engine::Time::realtimeSinceStartup() - lastTimeshowReward);
}

// Runs the work before returning when the event comes in on the main thread, otherwise queues it.
// A handler can therefore run inside the SDK call that raised the event, and must leave the state
// consistent for the code after that call.
void AdsMAXHelper::AsItArrives(const engine::Ref<AdsMAXHelper>& self, std::thread::id mainThread, Work work) {
  if (std::this_thread::get_id() == mainThread) {
    if (AdsMAXHelper* m = self.get()) work(*m);
    return;
  }
  // The reference is captured, not the raw pointer, and resolved only when the queue runs, so work
  // for a component that has gone by then is dropped.
  sdk::MainThreadExecutor::ExecuteInUpdate([self, work = std::move(work)] {
    if (AdsMAXHelper* m = self.get()) work(*m);
  });
}

// Queues even when already on the main thread, so the work runs after the current handler has
// returned. Use it where an ad object is released or replaced from its own event.
void AdsMAXHelper::OnMainThread(const engine::Ref<AdsMAXHelper>& self, Work work) {
  sdk::MainThreadExecutor::ExecuteInUpdate([self, work = std::move(work)] {
    if (AdsMAXHelper* m = self.get()) work(*m);
  });
}

void AdsMAXHelper::Init(IAdPaid* handler) {
  adPaidHandler = handler;
  // Taken from the calling thread, so Init has to be called on the main thread. It is set before
  // Initialize because a completion callback may arrive during that call.
  mainThread_ = std::this_thread::get_id();
  engine::Log::Info(std::string("init admob ") + TrueFalse(testAds) + " -- " + InterstitialId());
  sdk::AdNetwork::Initialize(
      Arriving<sdk::InitializationStatus>([](AdsMAXHelper& m, const sdk::InitializationStatus& status) {
        m.InitializeInterstitialAds();
        m.InitializeRewardedAds();
        m.InitializeBannerAds();
        m.Invoke([&m] { m.InitializeNativeAds(); }, 1.0f);
        for (const sdk::AdapterStatus& adapter : status) {
          if (adapter.state == sdk::AdapterStatus::State::NotReady)
            engine::Log::Info("Adapter: " + adapter.name + " not ready.");
          else if (adapter.state == sdk::AdapterStatus::State::Ready)
            engine::Log::Info("Adapter: " + adapter.name + " is initialized.");
        }
      }));
}

// ---- Interstitial ----

void AdsMAXHelper::InitializeInterstitialAds() {
  interstitial = std::make_unique<sdk::InterstitialAd>(InterstitialId());
  interstitial->OnAdLoaded() += Arriving<>([](AdsMAXHelper& m) {
    engine::Log::Info("Interstitial loaded");
    m.interstitialRetryAttempt = 0;
    // The retry count is reset at once, but the adapter name is read from the ad in queued work,
    // so it is filled in slightly later than the load itself.
    OnMainThread(
        &m, [](AdsMAXHelper& m) { m.interstitialAdapter = m.interstitial->GetMediationAdapterClassName(); });
  });
  interstitial->OnAdFailedToLoad() += Arriving<sdk::AdError>([](AdsMAXHelper& m, const sdk::AdError& error) {
    int32_t n = ++m.interstitialRetryAttempt;
    // The count is raised before the delay is taken, so the first failure waits 2 s, the third 8
    // s, and the sixth and later ones 64 s. A successful load sets it back to 0.
    float delay = BackOffDelay(n);
    engine::Log::Info("Interstitial failed to load with error code: " + std::to_string(error.code) +
                      "  --- " + error.message);
    m.Invoke([&m] { m.LoadInterstitial(); }, delay);
  });
  interstitial->OnAdOpening() +=
      Arriving<>([](AdsMAXHelper&) { engine::Log::Info("Interstitial Displayed"); });
  interstitial->OnAdClosed() += [self = engine::Ref<AdsMAXHelper>(this)] {
    OnMainThread(self, [](AdsMAXHelper& m) {
      engine::Log::Info("Interstitial Closed");
      // The closed ad is released before the callbacks run and the next load starts after them, so
      // a callback that asks for another show does not meet the ad that was just closed.
      m.interstitial->ReleaseAd();
      m.FinishInterstitial(true);
      if (m.OnCloseInterstitialAds) m.OnCloseInterstitialAds();
      m.LoadInterstitial();
    });
  };
  // Without an answer here a caller whose ad fails to show would wait for
  // the outcome of some later request; it gets false, as a rewarded caller does.
  interstitial->OnAdFailedToShow() += Arriving<sdk::AdError>([](AdsMAXHelper& m, const sdk::AdError& error) {
    engine::Log::Info("Interstitial failed to display with error code: " + std::to_string(error.code) +
                      " -- " + error.message);
    m.FinishInterstitial(false);
    m.LoadInterstitial();
  });
  interstitial->OnAdPaid() += Arriving<sdk::PaidValue>([](AdsMAXHelper& m, const sdk::PaidValue& value) {
    engine::Log::Info("Interstitial revenue paid");
    m.ReportPaid(value, AdType::interstital, m.interstitialAdapter);
  });
  LoadInterstitial();
}

void AdsMAXHelper::LoadInterstitial() {
  if (interstitial) interstitial->LoadAd(sdk::AdRequest{});
}

// Answers every waiting request with the same outcome, in the order they were made, not just the
// latest one.
void AdsMAXHelper::FinishInterstitial(bool shown) {
  // Taken out before the calls, so a request made from a callback waits for
  // its own outcome instead of being dropped with these.
  auto callbacks = std::move(OnFinishInterstitialAds);
  // A moved-from container is valid but its contents are unspecified, so it is cleared explicitly
  // before callbacks can add to it.
  OnFinishInterstitialAds.clear();
  for (auto& callback : callbacks)
    if (callback) callback(shown);
}

// The paid handler hears of the request before it is known whether an ad is ready, so its count
// covers requests that show nothing. With no ad loaded, the callback gets false before this method
// returns; otherwise it waits for the close or the failure to show.
void AdsMAXHelper::ShowInterstitial(std::function<void(bool)> FinishInterstitialAds,
                                    const std::string& placement) {
  OnFinishInterstitialAds.push_back(std::move(FinishInterstitialAds));
  if (adPaidHandler) {
    adPaidHandler->CachePlacement(placement, AdType::interstital);
    adPaidHandler->InterAds_Show(placement);
  }
  if (interstitial && interstitial->IsLoaded()) {
    // Stamped when the show is requested, not when the ad opens, so an attempt that then fails to
    // display also restarts the gap.
    lastTimeshowInter = engine::Time::realtimeSinceStartup();
    if (OnOpenInterstitialAds) OnOpenInterstitialAds();
    interstitial->Show();
    return;
  }
  FinishInterstitial(false);
}

// ---- Rewarded ----

void AdsMAXHelper::InitializeRewardedAds() {
  rewardedAd = std::make_unique<sdk::RewardedAd>(VideoId());
  rewardedAd->OnAdLoaded() += [self = engine::Ref<AdsMAXHelper>(this)] {
    OnMainThread(self, [](AdsMAXHelper& m) {
      m.rewardedRetryAttempt = 0;
      m.rewardedAdapter = m.rewardedAd->GetMediationAdapterClassName();
    });
  };
  rewardedAd->OnAdFailedToLoad() += Arriving<sdk::AdError>([](AdsMAXHelper& m, const sdk::AdError& error) {
    int32_t n = ++m.rewardedRetryAttempt;
    float delay = BackOffDelay(n);
    engine::Log::Info("Rewarded ad failed to load with error code: " + std::to_string(error.code) + " -- " +
                      error.message);
    m.Invoke([&m] { m.LoadRewardedAd(); }, delay);
  });
  rewardedAd->OnAdOpening() += Arriving<>([](AdsMAXHelper& m) {
    engine::Log::Info("Rewarded ad displayed");
    if (m.OnOpenRewardAds) m.OnOpenRewardAds();
  });
  rewardedAd->OnAdFailedToShow() += Arriving<sdk::AdError>([](AdsMAXHelper& m, const sdk::AdError& error) {
    engine::Log::Info("Rewarded ad failed to display with error code: " + std::to_string(error.code) +
                      " -- " + error.message);
    // The next load is started before the request is answered, so it is already under way when the
    // caller's callback runs.
    m.LoadRewardedAd();
    m.FinishRewarded(false);
  });
  rewardedAd->OnUserEarnedReward() += Arriving<sdk::Reward>([](AdsMAXHelper& m, const sdk::Reward&) {
    // Taken out before it is called, so a reward reported twice for one request is granted once.
    // It runs only while an ad is showing.
    if (auto earned = std::exchange(m.rewardEarned_, nullptr); earned && m.rewardedShowing_) earned();
  });
  rewardedAd->OnAdClosed() += Arriving<>([](AdsMAXHelper& m) {
    engine::Log::Info("Rewarded ad received reward");
    // Closing answers true whether or not a reward was reported; the earned callback is the
    // separate signal for that. FinishRewarded also drops that callback, so a request's reward has
    // to be reported before its close.
    m.FinishRewarded(true);
    OnMainThread(&m, [](AdsMAXHelper& m) {
      m.rewardedAd->ReleaseAd();
      m.Invoke([&m] { m.LoadRewardedAd(); }, 1.0f);
    });
  });
  rewardedAd->OnAdPaid() += Arriving<sdk::PaidValue>([](AdsMAXHelper& m, const sdk::PaidValue& value) {
    engine::Log::Info("Rewarded ad revenue paid");
    m.ReportPaid(value, AdType::rewarded_video, m.rewardedAdapter);
  });
  LoadRewardedAd();
}

// Releases whatever ad is held before loading, so calling this while one is loaded throws that ad
// away. Before the network has started it only writes the log line.
void AdsMAXHelper::LoadRewardedAd() {
  engine::Log::Info("Rewarded ad loaded call");
  sdk::AdRequest request;
  if (!rewardedAd) return;
  rewardedAd->ReleaseAd();
  rewardedAd->LoadAd(request);
}

// The single exit for a rewarded request, whether closed, failed, timed out, displaced or made too
// early. All request state is reset before the callback, which may therefore call ShowRewardedAd
// again straight away.
void AdsMAXHelper::FinishRewarded(bool shown) {
  // Cleared before the call, so a new request made from the callback keeps its own.
  auto callback = std::move(OnFinishRewardedAds);
  OnFinishRewardedAds = nullptr;
  rewardEarned_ = nullptr;
  rewardedShowing_ = false;
  if (callback) callback(shown);
}

void AdsMAXHelper::ShowRewardedAd(std::function<void(bool)> FinishRewardedAds, const std::string& placement,
                                  std::function<void()> earned) {
  // One request at a time, and every request answered once. An ad on the
  // screen keeps its request: the new one is not shown. A request still
  // waiting for its ad gives way to the new one and is told its ad was not
  // shown, so whoever asked (and paused the level for it) is not left
  // waiting for good.
  if (OnFinishRewardedAds && rewardedShowing_) {
    if (FinishRewardedAds) FinishRewardedAds(false);
    return;
  }
  if (OnFinishRewardedAds) {
    // Stopped before the old request is answered. Left running, the old wait could show an ad or
    // time out later and settle the new request in its place.
    StopCoroutine(rewardedWait_);
    FinishRewarded(false);
  }
  if (adPaidHandler) {
    adPaidHandler->CachePlacement(placement, AdType::rewarded_video);
    adPaidHandler->RewardAds_Show(placement);
  }
  OnFinishRewardedAds = std::move(FinishRewardedAds);
  rewardEarned_ = std::move(earned);
  if (!rewardedAd) {
    // The network has not finished starting: there is nothing to wait for.
    FinishRewarded(false);
    return;
  }
  if (rewardedAd->IsLoaded() && OnOpenRewardAds) OnOpenRewardAds();
  rewardedWait_ = StartCoroutine(WaitForVideoAdsReady(placement));
}

void AdsMAXHelper::ShowLoadedRewardedAd() {
  // Set before Show, because a failure reported during that call goes through FinishRewarded,
  // which clears the flag. Setting it afterwards would leave it true with no ad on the screen, and
  // later requests would be refused.
  rewardedShowing_ = true;
  lastTimeshowReward = engine::Time::realtimeSinceStartup();
  rewardedAd->Show();
}

engine::Routine AdsMAXHelper::WaitForVideoAdsReady(std::string placement) {
  if (rewardedAd->IsLoaded()) {
    ShowLoadedRewardedAd();
    co_return;
  }
  LoadRewardedAd();
  float elapsed = 0.0f;
  const float limit = 4.0f;
  for (;;) {
    if (rewardedAd->IsLoaded()) {
      ShowLoadedRewardedAd();
      co_return;
    }
    co_await engine::WaitForSeconds{1.0f};
    elapsed += 1.0f;
    // The test is strictly greater, so the ad is checked at 0, 1, 2, 3 and 4 s. At 4 s elapsed
    // equals the limit and the loop goes on; the request gives up at 5 s without another check.
    if (elapsed > limit) {
      if (OnCloseRewardAds) OnCloseRewardAds();
      engine::Log::Info("Fail to show reward ads, timeout wait");
      FinishRewarded(false);
      co_return;
    }
  }
}

// ---- Revenue ----

void AdsMAXHelper::ReportPaid(const sdk::PaidValue& value, AdType type, const std::string& adapter) {
  // The SDK reports money in millionths of the currency unit: 1250000 micros becomes 1.25.
  AdValue adValue(static_cast<double>(value.valueMicros) / 1000000.0,
                  std::string(sdk::ToString(value.precision)), "", "", value.currencyCode);
  if (adPaidHandler) adPaidHandler->HandleAdPaidEvent(this, adValue, type, adapter, Platform);
}

// ---- Banner ----

void AdsMAXHelper::InitializeBannerAds() {
  // Also the retry path, so a view from an earlier attempt is destroyed before its replacement is
  // made.
  if (bannerView) bannerView->Destroy();
  _adaptiveSize = sdk::AdSize::AnchoredAdaptiveFullWidth();
  bannerView = std::make_unique<sdk::BannerView>(BannerId(), _adaptiveSize, sdk::AdPosition::Bottom);
  bannerView->OnBannerAdLoaded() += [self = engine::Ref<AdsMAXHelper>(this)] {
    OnMainThread(self, [](AdsMAXHelper& m) {
      m.bannerAdapter = m.bannerView->GetMediationAdapterClassName();
      engine::Log::Info("Banner ad loaded");
    });
  };
  bannerView->OnBannerAdLoadFailed() +=
      Arriving<sdk::AdError>([](AdsMAXHelper& m, const sdk::AdError& error) {
        engine::Log::Info("Banner ad failed to load with error code: " + std::to_string(error.code));
        // Delayed rather than called directly, since InitializeBannerAds replaces the very view
        // whose event is being handled. The wait is a fixed second and does not grow with repeated
        // failures.
        m.Invoke([&m] { m.InitializeBannerAds(); }, 1.0f);
      });
  bannerView->OnAdFullScreenContentOpened() += [] {};
  bannerView->OnAdFullScreenContentClosed() += [] {};
  bannerView->OnAdPaid() += Arriving<sdk::PaidValue>([](AdsMAXHelper& m, const sdk::PaidValue& value) {
    engine::Log::Info("Banner revenue paid");
    // A banner is paid in the delivery that loads it, and on the main thread
    // this runs before the loaded handler: the adapter comes from the view.
    m.bannerAdapter = m.bannerView->GetMediationAdapterClassName();
    m.ReportPaid(value, AdType::banner, m.bannerAdapter);
  });
  bannerView->LoadAd(sdk::AdRequest{});
}

void AdsMAXHelper::ToggleBannerVisibility(bool isShow) {
  // Asking for the current state again does nothing, so Show and Hide reach the view only on a
  // change.
  if (isShow == isBannerShowing) return;
  engine::Log::Info(std::string("ToggleBannerVisibility") + TrueFalse(isShow) + "  --  " +
                    TrueFalse(bannerView != nullptr));
  if (bannerView) {
    if (isShow)
      bannerView->Show();
    else
      bannerView->Hide();
  }
  isBannerShowing = isShow;
}

// ---- Native panel ----

void AdsMAXHelper::InitializeNativeAds() {
  // Each call builds a fresh loader and drops the previous one, which is why it goes through the
  // queue: a retry never replaces the loader inside its own failure event. The native ad on
  // display stays until the new one arrives.
  OnMainThread(this, [](AdsMAXHelper& m) {
    m.nativeAdLoader = std::make_unique<sdk::NativeAdLoader>(m.NativeId());
    m.nativeAdLoader->OnNativeAdLoaded() += m.Arriving<std::shared_ptr<sdk::NativeAd>>(
        [](AdsMAXHelper& m, const std::shared_ptr<sdk::NativeAd>& ad) { m.HandleNativeAdLoaded(ad); });
    m.nativeAdLoader->OnAdFailedToLoad() += [self =
                                                 engine::Ref<AdsMAXHelper>(&m)](const sdk::AdError& error) {
      // The line is written as the failure arrives; the retry is scheduled on the main thread.
      engine::Log::Info("HandleNativeAdFailedToLoad " + std::to_string(error.code) + " -- " + error.message);
      OnMainThread(self, [](AdsMAXHelper& m) { m.Invoke([&m] { m.InitializeNativeAds(); }, 1.0f); });
    };
    m.nativeAdLoader->LoadAd(sdk::AdRequest{});
  });
}

void AdsMAXHelper::HandleNativeAdLoaded(const std::shared_ptr<sdk::NativeAd>& ad) {
  if (nativeAd) {
    // The stored handler token belongs to the old ad, so it has to be used before it is
    // overwritten below.
    nativeAd->OnPaidEvent().Remove(nativePaidHandler_);
    nativeAd->Destroy();
    nativeAd.reset();
  }
  nativeAd = ad;
  nativeAdsAdapter = ad->GetMediationAdapterClassName();
  // Only a flag is raised here; the next Update fills the panel. If two ads arrive between frames,
  // only the later one is displayed.
  nativeAdLoaded = true;
  engine::Log::Info("HandleNativeAdLoaded");
  nativePaidHandler_ =
      nativeAd->OnPaidEvent().Add([self = engine::Ref<AdsMAXHelper>(this)](const sdk::PaidValue& v) {
        // The value is copied into the queued work, since the event's reference need not outlive
        // the event.
        OnMainThread(self, [v](AdsMAXHelper& m) {
          engine::Log::Info("NativeAd revenue paid");
          m.ReportPaid(v, AdType::native_banner, m.nativeAdsAdapter);
        });
      });
}

void AdsMAXHelper::Update() {
  if (!nativeAdLoaded) return;
  // Cleared first so each delivered ad is applied once and not on every frame.
  nativeAdLoaded = false;
  nativeAdContentReady_ = true;
  engine::Sprite icon = nativeAd->GetIconTexture();
  engine::Sprite choices = nativeAd->GetAdChoicesLogoTexture();
  if (adIcon) adIcon->sprite = icon;
  if (adChoices) adChoices->sprite = choices;
  if (adHeadline) adHeadline->text = nativeAd->GetHeadlineText();
  if (adAdvertiser) adAdvertiser->text = nativeAd->GetAdvertiserText();
  if (adCallToAction) adCallToAction->text = nativeAd->GetCallToActionText();
  // Every panel element is optional: an unassigned one is skipped when filling in content and
  // registered as a null object.
  auto objectOf = [](auto& ref) { return ref ? ref->gameObject() : nullptr; };
  nativeAd->RegisterIconImageGameObject(objectOf(adIcon));
  nativeAd->RegisterAdChoicesLogoGameObject(objectOf(adChoices));
  nativeAd->RegisterHeadlineTextGameObject(objectOf(adHeadline));
  nativeAd->RegisterCallToActionTextGameObject(objectOf(adCallToAction));
  nativeAd->RegisterAdvertiserTextGameObject(objectOf(adAdvertiser));
}

void AdsMAXHelper::ToggleMRecVisibility(bool isShow) {
  if (adNatovePannel) adNatovePannel->SetActive(isShow);
  // Showing the panel requests one new ad after the delay. A successful load schedules no further
  // one, so the refresh happens once per call with true, not periodically.
  if (isShow) Invoke([this] { InitializeNativeAds(); }, static_cast<float>(NativeRefreshDelay()));
}

// The provider is asked on each call, so a changed delay takes effect the next time the panel is
// shown; the default applies when no provider is set.
int32_t AdsMAXHelper::NativeRefreshDelay() {
  const std::function<int32_t()>& provider = NativeRefreshDelayProvider;
  return provider ? provider() : kDefaultNativeRefreshDelay;
}
