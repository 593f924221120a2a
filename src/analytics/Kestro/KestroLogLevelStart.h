// The start of a level; sets the "level" user property on the way.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

class KestroLogLevelStart : public BaseKestroAnalyticLog {
 public:
  std::string level;
  std::string mode;
  bool setUserProperty = true;

  std::string EventName() const override { return ToString(EventNameEnum::level_start); }
  std::vector<sdk::Parameter> GetParameters() override {
    if (setUserProperty) SetUserProperty(UserPropertyName::level, level);
    std::vector<sdk::Parameter> list = {Text(ParameterEnum::level, level)};
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
  }
};

}  // namespace Kestro
