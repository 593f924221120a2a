// App-services analytics: events with typed parameters, user properties and
// the user id, recorded durably in the event store (service "analytics") and
// uploaded from there when an upload address is set. Collection can be
// switched off; nothing is recorded meanwhile.
#pragma once
#include <string_view>
#include <vector>

#include "sdk/Parameter.h"

namespace sdk {

class Analytics {
 public:
  static constexpr const char* kService = "analytics";

  // Throw ServiceError for an empty name or when the event cannot be recorded.
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
  static void SetUserProperty(std::string_view name, std::string_view value);
  static void SetUserId(std::string_view userId);

  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool IsAnalyticsCollectionEnabled();
};

}  // namespace sdk
