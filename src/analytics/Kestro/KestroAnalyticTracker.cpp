/*
 * Reports one paid impression twice, to analytics and to attribution, from the same figures. Both
 * reports name the network through KestroTrackingHelper, so it reads alike in each. Only the
 * analytics report depends on FirebaseReady; the attribution report goes out regardless.
 */
#include "analytics/Kestro/KestroAnalyticTracker.h"

#include <vector>

#include "adtypes/AdType.h"
#include "analytics/AnalyticValue.h"
#include "analytics/Kestro/KestroTrackingHelper.h"
#include "engine/core/Log.h"
#include "sdk/AdRevenue.h"
#include "sdk/Analytics.h"

namespace Kestro {
namespace {

// Builds the log line for both reports; the prefix tells them apart.
std::string RevenueLine(const char* prefix, const std::string& adapter, AdsPlatform platform,
                        double revenue) {
  return std::string(prefix) + "adapter:" + adapter + ",platform:" + std::string(ToString(platform)) +
         ",revenue" + ToText(revenue);
}

}  // namespace

void KestroAnalyticTracker::LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                                       const std::string& precision, AdTypeLog adType,
                                       const std::string& currencyCode) {
  // The format is turned into text once, so both reports carry the same word.
  std::string type(ToString(adType));
  LogFirebaseRevenue(platform, adapter, revenue, precision, type, currencyCode);
  LogAppsFlyerAdRevenue(platform, adapter, revenue, type, currencyCode);
}

void KestroAnalyticTracker::LogFirebaseRevenue(AdsPlatform platform, const std::string& adapter,
                                               double revenue, const std::string& precision,
                                               const std::string& adType, const std::string& currencyCode) {
  // Skips this report alone; LogRevenue still goes on to the attribution one.
  if (!FirebaseReady) return;
  // The amount goes out in millionths and in whole units: 0.0125 gives valuemicros 12500 and value
  // 0.0125. The latter is first rounded to float precision, so its last digits can differ from
  // revenue.
  std::vector<sdk::Parameter> parameters = {
      {"valuemicros", revenue * 1000000.0},
      {"value", static_cast<double>(static_cast<float>(revenue))},
      {"currency", currencyCode},
      {"precision", precision},
      {"ad_format", adType},
      {"ad_source", KestroTrackingHelper::GetNetworkName(adapter, platform)},
      {"ad_platform", std::string(ToString(platform))},
  };
  engine::Log::Info(RevenueLine("brem logAdRevenue firebase ", adapter, platform, revenue));
  sdk::Analytics::LogEvent("paid_ad_impression", parameters);
}

void KestroAnalyticTracker::LogAppsFlyerAdRevenue(AdsPlatform platform, const std::string& adapter,
                                                  double revenue, const std::string& adType,
                                                  const std::string& currencyCode) {
  sdk::TextDictionary values = {{"af_quantity", "1"}, {"ad_type", adType}, {"ad_unit", adType}};
  // The format arrives as text, so it is compared with the names of the AdType members. Only these
  // two formats carry the remembered ad names; the others send just the three entries above.
  if (adType == ToString(AdType::rewarded_video) || adType == ToString(AdType::interstital)) {
    values.emplace_back("placement", RewardedLogName);
    values.emplace_back("segment", InterstitialLogName);
  }
  engine::Log::Info(RevenueLine("brem logAdRevenue ", adapter, platform, revenue));
  sdk::AdRevenueData data;
  data.monetizationNetwork = KestroTrackingHelper::GetNetworkName(adapter, platform);
  data.mediationNetwork = GetNetworkType(platform);
  data.currencyIsoCode = currencyCode;
  data.eventRevenue = revenue;
  sdk::AdRevenue::LogAdRevenue(data, values);
}

int32_t KestroAnalyticTracker::GetNetworkType(AdsPlatform platform) {
  switch (platform) {
    case AdsPlatform::applovinmax:
      return 3;
    case AdsPlatform::googleadmob:
      return 1;
    case AdsPlatform::ironsource:
      return 2;
  }
  // Reached only by a value outside the members, since each case returns.
  ThrowPlatformOutOfRange();
}

}  // namespace Kestro
