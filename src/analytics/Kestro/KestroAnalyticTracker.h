// Turns each paid ad impression into the two revenue reports (the analytics
// event "paid_ad_impression" and the attribution plug-in's ad-revenue record),
// and holds the app-analytics readiness flag and the last ad placements.
#pragma once
#include <cstdint>
#include <string>

#include "adtypes/AdTypeLog.h"
#include "adtypes/AdsPlatform.h"
#include "engine/core/RunState.h"

namespace Kestro {

class KestroAnalyticTracker {
 public:
  // Empty until a rewarded ad, or an interstitial, was requested.
  static inline const engine::RunValue<std::string> RewardedLogName;
  static inline const engine::RunValue<std::string> InterstitialLogName;
  // Analytics may be used; set once the app services are up, never reset.
  static inline const engine::RunValue<bool> FirebaseReady{false};

  static void LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                         const std::string& precision, AdTypeLog adType, const std::string& currencyCode);
  static void LogFirebaseRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                                 const std::string& precision, const std::string& adType,
                                 const std::string& currencyCode);
  static void LogAppsFlyerAdRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                                    const std::string& adType, const std::string& currencyCode);
  // The plug-in's mediation-network code; throws std::out_of_range naming
  // "platform" for a value outside the members.
  static int32_t GetNetworkType(AdsPlatform platform);
};

}  // namespace Kestro
