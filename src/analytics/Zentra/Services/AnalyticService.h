// A dispatcher for development builds: prints each event with its parameters
// to the console and sends nothing.
#pragma once
#include <string>

#include "analytics/AnalyticDictionary.h"
#include "engine/core/SingletonMono.h"

namespace Zentra::Services {

class AnalyticService : public SingletonMono<AnalyticService> {
  GF_COMPONENT_NAMED(AnalyticService, "Zentra.Services.AnalyticService")
 public:
  bool isShowDebugLog = true;
  bool isEnableAnalytics = true;

  template <class V>
  void Fields(V& v) {
    v("isShowDebugLog", isShowDebugLog);
    v("isEnableAnalytics", isEnableAnalytics);
  }

  void SetShowDebugLog() { isShowDebugLog = true; }
  bool ValidFirebaseAnalytics() const { return true; }
  void Log(const std::string& msg, int type) {}
  void LogEvent(const std::string& eventName) {}
  void LogEvent(const std::string& customEventName, const AnalyticDictionary* eventData);
  static std::string Dictionary_ToLog(const AnalyticDictionary* dict);
};

}  // namespace Zentra::Services
