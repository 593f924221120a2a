// Where the second ad manager sends the revenue of its paid impressions, and
// whether analytics may be used yet. The analytics side implements it and the
// app installs it as a run begins; with none installed, revenue goes nowhere and
// analytics counts as not ready.
#pragma once
#include <memory>
#include <string>

#include "adtypes/AdTypeLog.h"
#include "adtypes/AdsPlatform.h"
#include "engine/core/RunState.h"

class IAdRevenueLog {
 public:
  virtual ~IAdRevenueLog() = default;
  virtual bool FirebaseReady() const = 0;
  virtual void LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                          const std::string& precision, Kestro::AdTypeLog adType,
                          const std::string& currencyCode) = 0;

  // The current run's log, or none.
  static IAdRevenueLog* Current() { return current_->get(); }
  // The log of the current run, kept until the run ends or another is
  // installed; none uninstalls.
  static void Install(std::shared_ptr<IAdRevenueLog> log) { current_ = std::move(log); }

 private:
  static inline const engine::RunValue<std::shared_ptr<IAdRevenueLog>> current_;
};
