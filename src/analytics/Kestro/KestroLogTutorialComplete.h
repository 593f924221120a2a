// A tutorial ended.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Builds the tutorial_complete event, the counterpart of tutorial_begin with the same single
// placement parameter; KestroHelper::TutorialEnd fills it in and posts it.
class KestroLogTutorialComplete : public BaseKestroAnalyticLog {
 public:
  std::string placement;

  std::string EventName() const override { return ToString(EventNameEnum::tutorial_complete); }
  std::vector<sdk::Parameter> GetParameters() override { return {Text(ParameterEnum::placement, placement)}; }
};

}  // namespace Kestro
