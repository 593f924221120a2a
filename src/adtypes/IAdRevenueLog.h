// Where the second ad manager sends the revenue of its paid impressions, and
// whether analytics may be used yet. The analytics side implements it and the
// app installs it at start-up; with none installed, revenue goes nowhere and
// analytics counts as not ready.
#pragma once
#include <string>

#include "adtypes/AdTypeLog.h"
#include "adtypes/AdsPlatform.h"

class IAdRevenueLog {
 public:
  virtual ~IAdRevenueLog() = default;
  virtual bool FirebaseReady() const = 0;
  virtual void LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                          const std::string& precision, Kestro::AdTypeLog adType,
                          const std::string& currencyCode) = 0;

  // The installed log, or none.
  static IAdRevenueLog* Current() { return current_; }
  // `log` must outlive its use; none uninstalls.
  static void Install(IAdRevenueLog* log) { current_ = log; }

 private:
  static inline IAdRevenueLog* current_ = nullptr;
};
