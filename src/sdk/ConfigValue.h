// One remote-configuration value in text form, with where it came from.
#pragma once
#include <cstdint>
#include <string>

namespace sdk {

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigValue {
  std::string StringValue;  // empty for a key nobody knows
  ValueSource Source = ValueSource::StaticValue;

  // Conversions as the services make them: 0 or false when the text is not one.
  int64_t LongValue() const;
  double DoubleValue() const;
  bool BooleanValue() const;
};

}  // namespace sdk
