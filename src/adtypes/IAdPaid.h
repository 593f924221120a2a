// What an ad manager reports to: paid-ad revenue, the placement of the next
// show, and show requests. The gameplay analytics facade implements it.
#pragma once
#include <string>

#include "adtypes/AdType.h"
#include "adtypes/AdValue.h"
#include "adtypes/AdsPlatform.h"
#include "engine/core/Object.h"

class IAdPaid {
 public:
  virtual ~IAdPaid() = default;
  // May be called on an ad SDK thread; `sender` is the reporting ad manager.
  virtual void HandleAdPaidEvent(engine::Object* sender, const AdValue& adValue, AdType adType,
                                 const std::string& adapter, AdsPlatform platform) = 0;
  virtual void CachePlacement(const std::string& placement, AdType adType) = 0;
  virtual void InterAds_Show(const std::string& placement) = 0;
  virtual void RewardAds_Show(const std::string& placement) = 0;
};
