// Time spent at a placement.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Builds the app_spent_time event from a placement and a 64-bit duration. Both are listed
// unconditionally, so a duration that was not set is reported as 0.
class KestroLogSpentTime : public BaseKestroAnalyticLog {
 public:
  std::string placement;
  int64_t time_msec = 0;

  std::string EventName() const override { return ToString(EventNameEnum::app_spent_time); }
  std::vector<sdk::Parameter> GetParameters() override {
    return {Text(ParameterEnum::placement, placement), Integer(ParameterEnum::time_msec, time_msec)};
  }
};

}  // namespace Kestro
