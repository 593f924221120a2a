// Base of the typed analytics events: a record names its event and builds
// its parameter list; posting adds the connection type and any extra
// parameters and sends it straight to app analytics, once that is ready.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Kestro/EventNameEnum.h"
#include "analytics/Kestro/ParameterEnum.h"
#include "analytics/Kestro/UserPropertyName.h"
#include "analytics/Kestro/network_connect_type.h"
#include "sdk/Parameter.h"

namespace Kestro {

class BaseKestroAnalyticLog {
 public:
  // Marks an integer field as not set.
  static constexpr int32_t kNotSet = std::numeric_limits<int32_t>::min();

  virtual ~BaseKestroAnalyticLog() = default;
  virtual std::vector<sdk::Parameter> GetParameters() = 0;
  virtual std::string EventName() const = 0;

  BaseKestroAnalyticLog& SetExtraParameter(std::optional<std::vector<sdk::Parameter>> extra) {
    _extra = std::move(extra);
    return *this;
  }
  void Post();
  network_connect_type GetConnectionType() const;
  static bool IsInternetConnection();

  std::optional<std::vector<sdk::Parameter>> _extra;

 protected:
  static sdk::Parameter Text(ParameterEnum name, std::string value) {
    return {ToString(name), std::move(value)};
  }
  static sdk::Parameter Integer(ParameterEnum name, int64_t value) { return {ToString(name), value}; }
  static sdk::Parameter Floating(ParameterEnum name, double value) { return {ToString(name), value}; }
  static sdk::Parameter Flag(ParameterEnum name, bool value) { return Text(name, value ? "true" : "false"); }
  // Left out when empty, or when the integer holds kNotSet.
  static void AddIfSet(std::vector<sdk::Parameter>& list, ParameterEnum name, const std::string& value) {
    if (!value.empty()) list.push_back(Text(name, value));
  }
  static void AddIfSet(std::vector<sdk::Parameter>& list, ParameterEnum name, int32_t value) {
    if (value != kNotSet) list.push_back(Integer(name, value));
  }
  static void SetUserProperty(UserPropertyName name, const std::string& value);
};

}  // namespace Kestro
