// The rating prompt: how it was opened and what the player did.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

class KestroLogShowRate : public BaseKestroAnalyticLog {
 public:
  enum class ShowRateOpenBy : int32_t { user = 0, auto_ = 1 };
  enum class ShowRateAction : int32_t {
    open = 0,
    star_0 = 1,
    rate_now = 2,
    other_star = 3,
    star_5 = 4,
    star_4 = 5,
    close = 6,
  };
  // The text sent for each action, indexed by ShowRateAction.
  static constexpr std::array<const char*, 7> convert = {"open",   "0_star", "rate_now", "other_star",
                                                         "5_star", "4_star", "close"};

  ShowRateOpenBy open_by = ShowRateOpenBy::user;
  ShowRateAction action = ShowRateAction::open;

  std::string EventName() const override { return ToString(EventNameEnum::show_rate); }
  std::vector<sdk::Parameter> GetParameters() override {
    // "auto" is a keyword here, so the member carries a trailing underscore;
    // the name sent is the design's.
    std::string openBy = open_by == ShowRateOpenBy::user ? "user" : "auto";
    auto index = static_cast<size_t>(action);
    return {Text(ParameterEnum::open_by, openBy),
            Text(ParameterEnum::action, index < convert.size() ? convert[index] : "")};
  }
};

}  // namespace Kestro
