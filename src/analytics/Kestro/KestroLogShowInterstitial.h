// An interstitial was shown.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Builds the show_interstitial event. The placement is put in the list even when empty, whereas
// level and mode go through AddIfSet; level starts at kNotSet, so a caller fills in just what
// applies.
class KestroLogShowInterstitial : public BaseKestroAnalyticLog {
 public:
  std::string placement;
  int32_t level = kNotSet;
  std::string mode;

  std::string EventName() const override { return ToString(EventNameEnum::show_interstitial); }
  std::vector<sdk::Parameter> GetParameters() override {
    std::vector<sdk::Parameter> list = {Text(ParameterEnum::placement, placement)};
    AddIfSet(list, ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
  }
};

}  // namespace Kestro
