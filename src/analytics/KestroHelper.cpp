/*
 * Turns gameplay calls into analytics events by two routes. Level, tutorial and screen calls fill
 * a typed record and post it, while ad shows and a few level milestones go by name through
 * Dispatch to the analytics service. Paid-ad reports are moved to the main thread and handed to
 * the revenue tracker, which also keeps the latest ad placements.
 */
#include "analytics/KestroHelper.h"

#include <cstdio>

#include "analytics/AnalyticService.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/Kestro/KestroFieldLogs.h"
#include "analytics/Kestro/KestroLogLevelEnd.h"
#include "analytics/Kestro/KestroLogLevelStart.h"
#include "analytics/Kestro/KestroLogScreenView.h"
#include "analytics/Kestro/KestroTrackingHelper.h"
#include "engine/core/Fields.h"
#include "engine/sched/MainThreadDispatcher.h"

GF_COMPONENT_FIELDS(KestroHelper)

namespace {

// Without an AnalyticService instance the event is dropped, not queued.
void Dispatch(const std::string& eventName, AnalyticDictionaryPtr data) {
  if (AnalyticService* service = AnalyticService::Instance())
    service->LogEvent(eventName, data, ANALYTIC_MODULE::FIREBASE_APPSFLYER);
}

}  // namespace

void KestroHelper::EnterLevel(int32_t level) {
  Kestro::KestroLogLevelStart start;
  start.setUserProperty = true;
  start.level = std::to_string(level);
  start.Post();
  // These three levels send a second event with the number in its name and no parameters: level 4
  // gives "start_level_004".
  if (level == 4 || level == 6 || level == 10) {
    char name[32];
    std::snprintf(name, sizeof name, "start_level_%03d", level);
    Dispatch(name, nullptr);
  }
}

void KestroHelper::LevelEnd(int32_t level, int32_t boostercount, bool success, int32_t playTime) {
  Kestro::KestroLogLevelEnd end;
  end.level = std::to_string(level);
  end.success = success;
  end.use_booster_count = boostercount;
  end.play_time = playTime;
  end.Post();
}

void KestroHelper::TutorialBegin(const std::string& placement) {
  Kestro::KestroLogTutorialBegin begin;
  begin.placement = placement;
  begin.Post();
}

void KestroHelper::TutorialEnd(const std::string& placement) {
  Kestro::KestroLogTutorialComplete complete;
  complete.placement = placement;
  complete.Post();
}

void KestroHelper::LogScreenView(const std::string& screenName) {
  // Kept for LogLastScreen, which sends the same name again through this method.
  lastScreen = screenName;
  Kestro::KestroLogScreenView view;
  view.saveLastScreen = true;
  view.screen_name = screenName;
  view.screen_class = screenName;
  view.Post();
}

void KestroHelper::LogLastScreen() { LogScreenView(lastScreen); }

std::string KestroHelper::GetNetworkName(const std::string& fullNetworkName,
                                         const std::string& defaultNetwork) {
  if (fullNetworkName.empty()) return defaultNetwork;
  // Passing false means "mtg" alone does not match, only "mintegral"; with no match the caller's
  // default is returned.
  return Kestro::KestroTrackingHelper::MatchRule(fullNetworkName, false).value_or(defaultNetwork);
}

// Calls the two revenue reports directly, with the ad type as text. The lambda holds copies and
// not the component itself, so it does not depend on the caller's references still being alive
// when it runs.
void KestroHelper::HandleAdPaidEvent(engine::Object*, const AdValue& adValue, AdType adType,
                                     const std::string& adapter, AdsPlatform platform) {
  // May run on an ad SDK thread: only the values travel to the main thread.
  engine::MainThreadDispatcher::Current().Post([adValue, adType, adapter, platform] {
    std::string type(ToString(adType));
    Kestro::KestroAnalyticTracker::LogFirebaseRevenue(platform, adapter, adValue.Revenue,
                                                      adValue.RevenuePrecision, type, adValue.CurrencyCode);
    Kestro::KestroAnalyticTracker::LogAppsFlyerAdRevenue(platform, adapter, adValue.Revenue, type,
                                                         adValue.CurrencyCode);
  });
}

// Rewarded and interstitial ads each have their own slot, where a new placement replaces the
// previous one. Other ad types change nothing.
void KestroHelper::CachePlacement(const std::string& placement, AdType adType) {
  if (adType == AdType::rewarded_video)
    Kestro::KestroAnalyticTracker::RewardedLogName = placement;
  else if (adType == AdType::interstital)
    Kestro::KestroAnalyticTracker::InterstitialLogName = placement;
}

void KestroHelper::InterAds_Show(const std::string& placement) {
  Dispatch("show_interstitial", AnalyticDictionary::Make({{"placement", placement}}));
}

// The placement travels under the key "reward_booster" here, while interstitials use "placement".
void KestroHelper::RewardAds_Show(const std::string& placement) {
  Dispatch("video_rewarded", AnalyticDictionary::Make({{"reward_booster", placement}}));
}
