/*
 * Loads and shows four ad formats through the ad SDK and hands their paid events to the installed
 * revenue log. Start leads through a coroutine to SetupAdmob, whose completion starts one delayed
 * request per format. A request replaces the held ad, and the SDK's callbacks are brought to the
 * main thread through OnMainThread before they touch state, retry counters or adapter names.
 * Closing or failing starts another delayed request, so each format runs in a loop of load, show
 * and reload.
 */
#include "ads/TestAdmobAds.h"

#include <algorithm>
#include <cmath>

#include "adtypes/IAdRevenueLog.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "sdk/AdNetwork.h"
#include "sdk/AppOpenAd.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/MainThreadExecutor.h"
#include "sdk/RewardedAd.h"
#include "engine/sched/Routine.h"

GF_COMPONENT_FIELDS(TestAdmobAds)

using Kestro::AdTypeLog;

namespace {
// False both when no log is installed and when the installed one is not ready; callers can't tell
// the two apart.
bool AnalyticsReady() {
  const IAdRevenueLog* log = IAdRevenueLog::Current();
  return log && log->FirebaseReady();
}
}  // namespace

TestAdmobAds::TestAdmobAds() = default;
TestAdmobAds::~TestAdmobAds() = default;

// The four id getters are read anew at each request, so a change of testAds takes effect with the
// next load and leaves an ad already held as it is.
std::string TestAdmobAds::BannerId() const { return testAds ? std::string(TestBannerId) : bannerId; }
std::string TestAdmobAds::InterstitialId() const {
  return testAds ? std::string(TestInterstitialId) : interstitialId;
}
std::string TestAdmobAds::VideoId() const { return testAds ? std::string(TestVideoId) : videoId; }
std::string TestAdmobAds::OpenId() const { return testAds ? std::string(TestOpenId) : openId; }

float TestAdmobAds::RetryDelay(int32_t failures, int cap) {
  // The lower bound of 3 makes the first three failures wait 8 seconds each; the fourth waits 16.
  // With cap 7 the wait stops growing at 128 seconds, with cap 8 at 256. std::clamp needs cap to
  // be at least 3.
  return std::pow(2.0f, static_cast<float>(std::clamp(failures, 3, cap)));
}

void TestAdmobAds::OnMainThread(const engine::Ref<TestAdmobAds>& self,
                                std::function<void(TestAdmobAds&)> work) {
  sdk::MainThreadExecutor::ExecuteInUpdate([self, work = std::move(work)] {
    // The reference is resolved when the work runs, not when it is queued, so work left over from
    // a destroyed manager does nothing.
    if (TestAdmobAds* m = self.get()) work(*m);
  });
}

// ---- Start-up ----

void TestAdmobAds::Start() {
  // Must be set before the first RequestOpenAds, which copies it into its completion to tell
  // whether that runs on the main thread.
  mainThread_ = std::this_thread::get_id();
  StartCoroutine(waitFor(5));
}

engine::Routine TestAdmobAds::waitFor(float seconds) {
  float remaining = seconds;
  while (remaining > 0 && AnalyticsReady()) {
    co_await engine::NextFrame{};
    remaining -= engine::Time::deltaTime();
  }
  SetupAdmob();
}

void TestAdmobAds::SetupAdmob() {
  sdk::RequestConfiguration configuration;
  // The simulator entry is added first and the configured devices follow, so an empty
  // testDeviceIds still leaves one entry.
  configuration.testDeviceIds.push_back("SIMULATOR");
  configuration.testDeviceIds.insert(configuration.testDeviceIds.end(), testDeviceIds.begin(),
                                     testDeviceIds.end());
  // Set before Initialize, so the configuration is in place when the completion starts the first
  // requests.
  sdk::AdNetwork::SetRequestConfiguration(std::move(configuration));
  sdk::AdNetwork::Initialize([self = engine::Ref<TestAdmobAds>(this)](const sdk::InitializationStatus&) {
    sdk::MainThreadExecutor::ExecuteInUpdate([self] {
      TestAdmobAds* m = self.get();
      if (!m) return;
      // Has to precede the banner request: RequestBanner returns without doing anything while this
      // is false.
      m->_initialized = true;
      // The delays of 0.5, 1, 2 and 3 seconds spread the four loads instead of starting them in
      // one frame.
      m->StartCoroutine(m->IeRequestBanner(0.5f));
      m->StartCoroutine(m->IeRequestInters(1));
      m->StartCoroutine(m->IeRequestOpenAds(2));
      m->StartCoroutine(m->IeRequestReward(3));
    });
  });
}

void TestAdmobAds::OnApplicationFocus(bool focused) {
  if (!focused) return;
  float now = engine::Time::realtimeSinceStartup();
  // Measures from the previous gain of focus, not from its loss. Gains at 100 and 2,000 seconds
  // are 1,900 apart and reload three formats; the app-open ad is left alone. As the mark starts at
  // 0, a first gain within half an hour of start-up only records the time.
  if (now - _lastTimeFocus > 1800) {
    StartCoroutine(IeRequestBanner(1));
    StartCoroutine(IeRequestInters(10));
    StartCoroutine(IeRequestReward(12));
  }
  _lastTimeFocus = now;
}

// The four request coroutines wait first and look at the state only when they wake. If two banner
// coroutines wake during one load, the second finds Requesting and ends without effect.
engine::Routine TestAdmobAds::IeRequestBanner(float time) {
  co_await engine::WaitForSeconds{time};
  RequestBanner();
}
engine::Routine TestAdmobAds::IeRequestInters(float time) {
  co_await engine::WaitForSeconds{time};
  RequestInterstitial();
}
engine::Routine TestAdmobAds::IeRequestReward(float time) {
  co_await engine::WaitForSeconds{time};
  RequestRewardedAd();
}
engine::Routine TestAdmobAds::IeRequestOpenAds(float time) {
  co_await engine::WaitForSeconds{time};
  RequestOpenAds();
}

// Banner, interstitial and rewarded ads are dropped at once and come back over the next 5 to 12
// seconds. The app-open ad stays held, and can still be shown, until RequestOpenAds replaces it.
void TestAdmobAds::RequestNewAds() {
  DestroyBanner();
  _interstitial.reset();
  _rewardedAd.reset();
  _intersState = AdsState::NotStart;
  _videoState = AdsState::NotStart;
  StartCoroutine(IeRequestBanner(5));
  StartCoroutine(IeRequestInters(10));
  StartCoroutine(IeRequestOpenAds(10));
  StartCoroutine(IeRequestReward(12));
}

// ---- Banner ----

void TestAdmobAds::RequestBanner() {
  // Without this guard a second call would throw away the view whose load is still under way.
  if (_bannerState == AdsState::Requesting || !_initialized) return;
  _bannerState = AdsState::Requesting;
  // Without logFail the old view is dropped without its release: it stops
  // showing and reporting once nothing holds it.
  if (_bannerView && logFail) _bannerView->Destroy();
  _bannerView.reset();
  _adaptiveSize = sdk::AdSize::AnchoredAdaptiveFullWidth();
  _bannerView = std::make_unique<sdk::BannerView>(BannerId(), _adaptiveSize, sdk::AdPosition::Bottom);
  // Handlers are attached before LoadAd so that no result is missed. They hold a Ref instead of a
  // bare pointer because they can fire after the manager is gone.
  _bannerView->OnBannerAdLoaded() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) {
      m._bannerState = AdsState::Loaded;
      // This runs later than the event, when the view may already have been reset, hence the test.
      // The adapter name is kept for the revenue report.
      if (m._bannerView) m.bannerAdapter = m._bannerView->GetMediationAdapterClassName();
    });
  };
  _bannerView->OnBannerAdLoadFailed() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::AdError&) {
    OnMainThread(self, [](TestAdmobAds& m) {
      m._bannerState = AdsState::Failed;
      // The counter is raised before it is used, so the first failure passes 1 and waits 8
      // seconds.
      float delay = RetryDelay(++m._retryBannerAttempt, 7);
      m._bannerView.reset();
      m.StartCoroutine(m.IeRequestBanner(delay));
    });
  };
  _bannerView->OnAdFullScreenContentOpened() += [] {};
  _bannerView->OnAdFullScreenContentClosed() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) {
      // Puts the state back to NotStart, so BannerIsShowing answers false until the replacement
      // has loaded.
      m.DestroyBanner();
      m.StartCoroutine(m.IeRequestBanner(0.5f));
    });
  };
  _bannerView->OnAdPaid() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::PaidValue& v) {
    // The value is copied into the queued work because the event's reference need not outlive the
    // callback.
    OnMainThread(self, [v](TestAdmobAds& m) {
      m.HandleAdPaidEvent(&m, v, AdTypeLog::banner, m.bannerAdapter, AdsPlatform::googleadmob);
    });
  };
  _bannerView->LoadAd(sdk::AdRequest{});
}

void TestAdmobAds::CheckShowBanner() {
  // Requesting and Loaded are left alone, so this can be called repeatedly without disturbing a
  // good banner. Before initialization the state stays NotStart and a later call tries again.
  if (_bannerState == AdsState::NotStart || _bannerState == AdsState::Failed ||
      _bannerState == AdsState::Closed)
    RequestBanner();
}

void TestAdmobAds::DestroyBanner() {
  // Also lifts the guard in RequestBanner, so a new request can follow even if a load was under
  // way.
  _bannerState = AdsState::NotStart;
  _bannerView.reset();
}

// ---- Interstitial ----

void TestAdmobAds::RequestInterstitial() {
  if (logFail) _intersState = AdsState::Requesting;
  // There is no guard as in RequestBanner: each call drops the held ad, loaded or not, and starts
  // over.
  _interstitial.reset();
  _interstitial = std::make_unique<sdk::InterstitialAd>(InterstitialId());
  _interstitial->OnAdLoaded() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) {
      // Restarting at 1 instead of 0 doesn't change the wait: the next failure counts as 2, which
      // RetryDelay raises to 3, giving 8 seconds.
      m.retryIntersAttempt = 1;
      m._intersState = AdsState::Loaded;
      if (m._interstitial) m.interstitialAdapter = m._interstitial->GetMediationAdapterClassName();
    });
  };
  _interstitial->OnAdFailedToLoad() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::AdError&) {
    OnMainThread(self, [](TestAdmobAds& m) {
      float delay = RetryDelay(++m.retryIntersAttempt, 8);
      m._interstitial.reset();
      m.StartCoroutine(m.IeRequestInters(delay));
    });
  };
  _interstitial->OnAdOpening() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) { m._intersState = AdsState::Showing; });
  };
  _interstitial->OnAdClosed() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) {
      m._intersState = AdsState::Closed;
      // Without logFail the closed ad stays held until RequestInterstitial resets it half a second
      // later.
      if (m.logFail) m._interstitial.reset();
      m.StartCoroutine(m.IeRequestInters(0.5f));
    });
  };
  _interstitial->OnAdFailedToShow() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::AdError&) {
    OnMainThread(self, [](TestAdmobAds& m) {
      // A failed show leaves the retry counter alone and reloads after half a second; only failed
      // loads wait longer and longer.
      m._interstitial.reset();
      m._intersState = AdsState::Closed;
      m.StartCoroutine(m.IeRequestInters(0.5f));
    });
  };
  _interstitial->OnAdPaid() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::PaidValue& v) {
    OnMainThread(self, [v](TestAdmobAds& m) {
      m.HandleAdPaidEvent(&m, v, AdTypeLog::interstitial, m.interstitialAdapter, AdsPlatform::googleadmob);
    });
  };
  _interstitial->LoadAd(sdk::AdRequest{});
}

// Asks the ad itself, not _intersState, which follows a load only once the queued main-thread work
// has run.
bool TestAdmobAds::IsInterstitialReady() const { return _interstitial && _interstitial->IsLoaded(); }

void TestAdmobAds::ShowInterstitial() {
  // When no ad is ready this does nothing, and the caller isn't told; ask IsInterstitialReady
  // first.
  if (IsInterstitialReady()) _interstitial->Show();
}

// ---- Rewarded ----

void TestAdmobAds::RequestRewardedAd() {
  if (logFail) _videoState = AdsState::Requesting;
  _rewardedAd.reset();
  _rewardedAd = std::make_unique<sdk::RewardedAd>(VideoId());
  _rewardedAd->OnAdLoaded() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) {
      m._retryRewardAttempt = 1;
      m._videoState = AdsState::Loaded;
      if (m._rewardedAd) m.rewardedAdapter = m._rewardedAd->GetMediationAdapterClassName();
    });
  };
  _rewardedAd->OnUserEarnedReward() += [](const sdk::Reward&) {};
  _rewardedAd->OnAdClosed() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) {
      m._videoState = AdsState::Closed;
      m.StartCoroutine(m.IeRequestReward(0.5f));
    });
  };
  // A failed show is retried like a failed load.
  auto failed = [self = engine::Ref<TestAdmobAds>(this)](const sdk::AdError&) {
    OnMainThread(self, [](TestAdmobAds& m) {
      // Failed loads and failed shows share this counter, so one of each in a row counts as two
      // failures. The wait ends at 128 seconds.
      float delay = RetryDelay(++m._retryRewardAttempt, 7);
      m._rewardedAd.reset();
      m.StartCoroutine(m.IeRequestReward(delay));
    });
  };
  _rewardedAd->OnAdFailedToLoad() += failed;
  _rewardedAd->OnAdFailedToShow() += failed;
  _rewardedAd->OnAdPaid() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::PaidValue& v) {
    OnMainThread(self, [v](TestAdmobAds& m) {
      m.HandleAdPaidEvent(&m, v, AdTypeLog::rewarded, m.rewardedAdapter, AdsPlatform::googleadmob);
    });
  };
  _rewardedAd->OnAdOpening() += [self = engine::Ref<TestAdmobAds>(this)] {
    OnMainThread(self, [](TestAdmobAds& m) { m._videoState = AdsState::Showing; });
  };
  _rewardedAd->LoadAd(sdk::AdRequest{});
}

bool TestAdmobAds::IsVideoAdsReady() const { return _rewardedAd && _rewardedAd->IsLoaded(); }

void TestAdmobAds::ShowVideoAds() {
  if (IsVideoAdsReady()) _rewardedAd->Show();
}

// ---- App-open ----

void TestAdmobAds::RequestOpenAds() {
  if (logFail) _openAdsState = AdsState::Requesting;
  // The held ad goes before the new load starts, so IsOpenAdsReady answers false until the next
  // one arrives.
  if (_appOpenAds) _appOpenAds->Destroy();
  _appOpenAds.reset();
  // Unlike the other formats, the ad object exists only once the load completes. The main thread's
  // id is copied into the completion so that comparing threads doesn't touch a manager that may be
  // gone.
  sdk::AppOpenAd::Load(OpenId(), sdk::ScreenOrientation::Portrait, sdk::AdRequest{},
                       [self = engine::Ref<TestAdmobAds>(this), main = mainThread_](
                           std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error) {
                         // The ad is stored (or the error written) before anything else of
                         // this completion; off the main thread that store goes there first,
                         // so ShowOpenAds and RequestOpenAds never race it.
                         auto arrive = [self, ad, error] {
                           TestAdmobAds* m = self.get();
                           if (!m) return;
                           // The error is tested first because the path below uses the ad without
                           // a null check.
                           if (error) {
                             engine::Log::Error("Failed to load the ad. (reason: " + error->message + ")");
                             OnMainThread(self, [](TestAdmobAds& m) {
                               float delay = RetryDelay(++m.retryOpenAttempt, 8);
                               if (m._appOpenAds) m._appOpenAds->Destroy();
                               m._appOpenAds.reset();
                               m.StartCoroutine(m.IeRequestOpenAds(delay));
                             });
                             return;
                           }
                           // The pointer is set here but the state only in the queued work, so
                           // IsOpenAdsReady can be true shortly before _openAdsState reads Loaded.
                           m->_appOpenAds = ad;
                           engine::Log::Info("_appOpenAds" + ad->ToString());
                           OnMainThread(self, [](TestAdmobAds& m) {
                             m.retryOpenAttempt = 1;
                             m._openAdsState = AdsState::Loaded;
                           });
                         };
                         if (std::this_thread::get_id() == main)
                           arrive();
                         else
                           sdk::MainThreadExecutor::ExecuteInUpdate(arrive);
                       });
}

// True means that Show was called, not that the ad appeared; a failed presentation is reported
// later through OnAdFailedToPresent.
bool TestAdmobAds::ShowOpenAds() {
  if (!_appOpenAds || _openAdsState == AdsState::Showing) return false;
  std::weak_ptr<sdk::AppOpenAd> held = _appOpenAds;
  _appOpenAds->OnAdDismissed() += [self = engine::Ref<TestAdmobAds>(this)] {
    engine::Log::Info("Closed app open ad");
    OnMainThread(self, [](TestAdmobAds& m) {
      m._openAdsState = AdsState::Closed;
      if (m.logFail && m._appOpenAds) {
        m._appOpenAds->Destroy();
        m._appOpenAds.reset();
      }
      m.StartCoroutine(m.IeRequestOpenAds(0.5f));
      engine::Log::Info("Kestro waitToOpenFalse");
    });
  };
  _appOpenAds->OnAdFailedToPresent() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::AdError&) {
    OnMainThread(self, [](TestAdmobAds& m) {
      // Here the ad is destroyed whatever logFail says, and the reload comes after half a second
      // without counting as a failed load.
      if (m._appOpenAds) m._appOpenAds->Destroy();
      m._appOpenAds.reset();
      m._openAdsState = AdsState::Closed;
      m.StartCoroutine(m.IeRequestOpenAds(0.5f));
    });
  };
  _appOpenAds->OnAdPresented() += [] {};
  _appOpenAds->OnAdPaid() += [self = engine::Ref<TestAdmobAds>(this)](const sdk::PaidValue& v) {
    OnMainThread(self, [v](TestAdmobAds& m) {
      m.HandleAdPaidEvent(&m, v, AdTypeLog::app_open, m.openAdsAdapter, AdsPlatform::googleadmob);
    });
  };
  engine::Log::Info("show open ads");
  _appOpenAds->Show();
  return true;
}

// ---- Revenue ----

void TestAdmobAds::HandleAdPaidEvent(const void*, const sdk::PaidValue& args, AdTypeLog adType,
                                     const std::string& adapter, AdsPlatform platform) {
  // Worked in 32-bit floats, as the revenue tracker's records expect:
  // 2,500 micros report 0.0024999999441206455.
  float revenue = static_cast<float>(args.valueMicros) / 1000000.0f;
  // With no log installed the event is dropped, not kept for a later Install. The revenue is
  // widened to double only after the float division, so its rounding is passed on.
  if (IAdRevenueLog* log = IAdRevenueLog::Current())
    log->LogRevenue(platform, adapter, static_cast<double>(revenue),
                    std::string(sdk::ToString(args.precision)), adType, args.currencyCode);
}
