// The end of a level, won or lost.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Collects the result of a level and builds its parameters in a fixed order. Counts and flags are
// sent even when zero or false, while the mode and the two scores are left out unless set.
class KestroLogLevelEnd : public BaseKestroAnalyticLog {
 public:
  std::string level;
  std::string mode;
  int32_t use_booster_count = 0;
  int32_t play_time = 0;
  int32_t move_count = 0;
  bool is_first_play = false;
  bool success = false;
  std::string lose_cause;
  // Starts as kNotSet rather than 0, so that a real score of 0 is still sent.
  int32_t score = kNotSet;
  int32_t highest_score = kNotSet;

  std::string EventName() const override { return ToString(EventNameEnum::level_end); }
  std::vector<sdk::Parameter> GetParameters() override {
    std::vector<sdk::Parameter> list = {Text(ParameterEnum::level, level)};
    AddIfSet(list, ParameterEnum::mode, mode);
    list.push_back(Integer(ParameterEnum::use_booster_count, use_booster_count));
    list.push_back(Integer(ParameterEnum::play_time, play_time));
    list.push_back(Integer(ParameterEnum::move_count, move_count));
    AddIfSet(list, ParameterEnum::score, score);
    AddIfSet(list, ParameterEnum::highest_score, highest_score);
    // Sent as the text "true" or "false", not as a number.
    list.push_back(Flag(ParameterEnum::success, success));
    list.push_back(Flag(ParameterEnum::is_first_play, is_first_play));
    if (success) list.push_back(Text(ParameterEnum::lose_cause, lose_cause));
    return list;
  }
};

}  // namespace Kestro
