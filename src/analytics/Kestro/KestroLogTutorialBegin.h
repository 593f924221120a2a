// A tutorial began.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Builds the tutorial_begin event, whose single parameter, placement, is listed even when empty;
// KestroHelper::TutorialBegin fills it in and posts it.
class KestroLogTutorialBegin : public BaseKestroAnalyticLog {
 public:
  std::string placement;

  std::string EventName() const override { return ToString(EventNameEnum::tutorial_begin); }
  std::vector<sdk::Parameter> GetParameters() override { return {Text(ParameterEnum::placement, placement)}; }
};

}  // namespace Kestro
