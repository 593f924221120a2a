// One ad impression as the real-time impression report of the analytics
// dispatcher takes it.
#pragma once
#include <string>

struct ImpressionData {
  std::string CountryCode;
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string Placement;
  double Revenue = 0.0;
  std::string AdFormat;

  ImpressionData() = default;
};
