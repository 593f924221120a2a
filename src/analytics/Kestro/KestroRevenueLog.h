// The revenue tracker as the second ad manager sees it: its readiness flag and
// its revenue reports.
#pragma once
#include "adtypes/IAdRevenueLog.h"

namespace Kestro {

class KestroRevenueLog : public IAdRevenueLog {
 public:
  bool FirebaseReady() const override;
  void LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                  const std::string& precision, AdTypeLog adType, const std::string& currencyCode) override;
};

}  // namespace Kestro
