// Why a load, a show or the ad inspector failed: the network's code and message.
#pragma once
#include <string>

namespace sdk {

struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

}  // namespace sdk
