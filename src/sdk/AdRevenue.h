// The attribution service's ad-revenue plug-in: one record per paid ad
// impression (service "attribution", kind "ad_revenue", named after the
// monetization network), its extra values kept as given.
#pragma once
#include <cstdint>
#include <string>

#include "sdk/TextDictionary.h"

namespace sdk {

struct AdRevenueData {
  std::string monetizationNetwork;
  int32_t mediationNetwork = 0;  // the plug-in's code of the mediation platform
  std::string currencyIsoCode;
  double eventRevenue = 0;
};

class AdRevenue {
 public:
  static void Start();
  static bool IsStarted();
  static void LogAdRevenue(const AdRevenueData& data, const TextDictionary& additionalParameters);
};

}  // namespace sdk
