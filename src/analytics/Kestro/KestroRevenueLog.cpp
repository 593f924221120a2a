/*
 * Answers the ad-revenue interface by forwarding to static members of KestroAnalyticTracker. The
 * object holds no state of its own, so the readiness flag is read afresh on each call.
 */
#include "analytics/Kestro/KestroRevenueLog.h"

#include "analytics/Kestro/KestroAnalyticTracker.h"

namespace Kestro {

bool KestroRevenueLog::FirebaseReady() const { return KestroAnalyticTracker::FirebaseReady; }

void KestroRevenueLog::LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                                  const std::string& precision, AdTypeLog adType,
                                  const std::string& currencyCode) {
  KestroAnalyticTracker::LogRevenue(platform, adapter, revenue, precision, adType, currencyCode);
}

}  // namespace Kestro
