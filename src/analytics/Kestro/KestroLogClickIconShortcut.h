// A home-screen shortcut was used.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Sends a single parameter, the shortcut, even when it is empty; the sending itself is left to the
// base's Post.
class KestroLogClickIconShortcut : public BaseKestroAnalyticLog {
 public:
  std::string shortcut;

  std::string EventName() const override { return ToString(EventNameEnum::click_icon_shortcut); }
  std::vector<sdk::Parameter> GetParameters() override { return {Text(ParameterEnum::shortcut, shortcut)}; }
};

}  // namespace Kestro
