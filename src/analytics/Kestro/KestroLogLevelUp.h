// The player character went up a level.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Sends the level reached, even when empty, and the character only when one is named.
class KestroLogLevelUp : public BaseKestroAnalyticLog {
 public:
  std::string level;
  std::string character;

  std::string EventName() const override { return ToString(EventNameEnum::level_up); }
  std::vector<sdk::Parameter> GetParameters() override {
    std::vector<sdk::Parameter> list = {Text(ParameterEnum::level, level)};
    // An empty character adds no parameter, so the event then has the level alone.
    AddIfSet(list, ParameterEnum::character, character);
    return list;
  }
};

}  // namespace Kestro
