// Crash reporting: the user id that joins crash reports to the other
// services, recorded in the event store (service "crash_reports").
#pragma once
#include <string_view>

namespace sdk {

class CrashReports {
 public:
  static constexpr const char* kService = "crash_reports";
  static void SetUserId(std::string_view userId);
};

}  // namespace sdk
