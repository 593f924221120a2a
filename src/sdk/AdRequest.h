// What an ad request carries. The game always sends an empty one; keywords
// are kept so a request can be told apart in logs and tests.
#pragma once
#include <string>
#include <vector>

namespace sdk {

struct AdRequest {
  std::vector<std::string> keywords;
};

}  // namespace sdk
