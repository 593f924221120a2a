// A score was posted.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Sends the score and level in every case and the mode only when it is set.
class KestroLogPostScore : public BaseKestroAnalyticLog {
 public:
  // A plain 0 by default, not kNotSet: an untouched score is sent as 0.
  int32_t score = 0;
  std::string level;
  std::string mode;

  std::string EventName() const override { return ToString(EventNameEnum::post_score); }
  std::vector<sdk::Parameter> GetParameters() override {
    std::vector<sdk::Parameter> list = {Integer(ParameterEnum::score, score),
                                        Text(ParameterEnum::level, level)};
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
  }
};

}  // namespace Kestro
