/*
 * Converts configuration text to numbers and truth values, with 0 or false in place of an error.
 */
#include "sdk/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/CharConv.h"

namespace sdk {

int64_t ConfigValue::LongValue() const {
  int64_t v = 0;
  auto [end, ec] = engine::FromChars(StringValue.data(), StringValue.data() + StringValue.size(), v);
  // The whole text must be used up: "12" gives 12, but "12px" stops early and gives 0.
  return ec == std::errc() && end == StringValue.data() + StringValue.size() ? v : 0;
}

double ConfigValue::DoubleValue() const {
  double v = 0;
  auto [end, ec] = engine::FromChars(StringValue.data(), StringValue.data() + StringValue.size(), v);
  return ec == std::errc() && end == StringValue.data() + StringValue.size() ? v : 0;
}

bool ConfigValue::BooleanValue() const {
  std::string lower = StringValue;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Case is ignored but spaces are not trimmed: "Yes" is true, " yes" is false.
  return lower == "true" || lower == "1" || lower == "yes" || lower == "on";
}

}  // namespace sdk
