// A booster was used.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Builds the use_booster event. Name and level are listed even when empty, while mode goes through
// AddIfSet; level is text here, so a numeric level must be converted first.
class KestroLogUseBooster : public BaseKestroAnalyticLog {
 public:
  std::string name;
  std::string level;
  std::string mode;

  std::string EventName() const override { return ToString(EventNameEnum::use_booster); }
  std::vector<sdk::Parameter> GetParameters() override {
    std::vector<sdk::Parameter> list = {Text(ParameterEnum::name, name), Text(ParameterEnum::level, level)};
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
  }
};

}  // namespace Kestro
