// Turns each paid ad impression into the two revenue reports (the analytics
// event "paid_ad_impression" and the attribution plug-in's ad-revenue record),
// and holds the app-analytics readiness flag and the last ad placements.
#pragma once
#include <cstdint>
#include <string>

#include "adtypes/AdTypeLog.h"
#include "adtypes/AdsPlatform.h"

namespace Kestro {

class KestroAnalyticTracker {
 public:
  static inline std::string RewardedLogName;      // empty until a rewarded ad was requested
  static inline std::string InterstitialLogName;  // empty until an interstitial was requested
  // Analytics may be used; set once the app services are up, never reset.
  static inline bool FirebaseReady = false;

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
