// What a rewarded ad grants once its display time has run.
#pragma once
#include <string>

namespace sdk {

struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace sdk
