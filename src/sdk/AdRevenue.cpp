/*
 * Records ad revenue in the current EventStore under the Attribution service's name, as one start
 * event and then one event per logged payment.
 */
#include "sdk/AdRevenue.h"

#include <vector>

#include "engine/storage/EventStore.h"
#include "sdk/Attribution.h"
#include "sdk/Services.h"

namespace sdk {

void AdRevenue::Start() {
  // The exchange sets the flag and returns its old value in one step, so simultaneous calls still
  // record one start.
  if (Services::Current().adRevenueStarted.exchange(true)) return;
  engine::EventStore::Current().Record(Attribution::kService, "ad_revenue_start", "ad_revenue");
}

bool AdRevenue::IsStarted() { return Services::Current().adRevenueStarted; }

void AdRevenue::LogAdRevenue(const AdRevenueData& data, const TextDictionary& additionalParameters) {
  std::vector<engine::EventParam> params = {
      {"mediation_network", int64_t{data.mediationNetwork}},
      {"revenue", data.eventRevenue},
      {"currency", data.currencyIsoCode},
  };
  // Extra parameters follow the three fixed ones.
  for (const auto& [key, value] : additionalParameters) params.push_back({key, value});
  engine::EventStore::Current().Record(Attribution::kService, "ad_revenue", data.monetizationNetwork, params);
}

}  // namespace sdk
