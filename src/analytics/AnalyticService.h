// The entry point for named events with a parameter dictionary: routes each
// to the engine's analytics, app analytics and attribution, in that order, as
// its module says. Attribution events wait in a queue until the attribution
// controller marks that service started, then go out in order.
#pragma once
#include <deque>
#include <string>

#include "adtypes/ImpressionData.h"
#include "analytics/ANALYTIC_MODULE.h"
#include "analytics/AnalyticDictionary.h"
#include "engine/core/SingletonMono.h"
#include "sdk/TextDictionary.h"

class AnalyticService : public SingletonMono<AnalyticService> {
  GF_COMPONENT(AnalyticService)
 public:
  // One event waiting in a queue.
  struct AnalycticEventData {
    std::string eventName;
    AnalyticDictionaryPtr eventData;
    ANALYTIC_MODULE type;
    AnalycticEventData(std::string _eventName, AnalyticDictionaryPtr _eventData, ANALYTIC_MODULE _type)
        : eventName(std::move(_eventName)), eventData(std::move(_eventData)), type(_type) {}
  };

  bool isShowDebugLog = true;
  bool isEnableAnalytics = true;

  template <class V>
  void Fields(V& v) {
    v("isShowDebugLog", isShowDebugLog);
    v("isEnableAnalytics", isEnableAnalytics);
  }

  void LogEvent(const std::string& customEventName, const AnalyticDictionaryPtr& eventData,
                ANALYTIC_MODULE type);
  void HostLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& eventData);
  void FirebaseLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& eventData);
  void AppsFlyerLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& para);
  void FacebookLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& eventData) {}
  // The list is read as key, value, key, value, ...
  void LogNormalAnalyticMultipleKeyValue(const std::string& name, const std::vector<AnalyticValue>& list);
  static std::string ValidateFirebaseName(std::string inputStr);

  bool IsInitAppFlyerSuccess() const { return isInitAppFlyerSuccess; }
  void SetIsInitAppFlyerSuccess(bool value) { isInitAppFlyerSuccess = value; }

  void StoreFailedEvent(AnalycticEventData data);
  void ReSendEventFailedFirebaseEventQueue();
  // Sends the held attribution events, oldest first; while the service is
  // still not started they are held again, in the same order.
  void ReSendEventFailedAppflyerEventQueue();
  std::string GetAppsFlyerId();

  void SendEvent(const ImpressionData& data, const std::string& type) { SendEventRealtime(data); }
  void SendEventRealtime(const ImpressionData& data);
  void SendEventThreshold(const ImpressionData& data, const std::string& type) {}

  std::string GetTimeLogin(const std::string& type);
  void SetTimeLogin(const std::string& type, const std::string& time);
  double GetRevenueCache(const std::string& type);
  void SetRevenueCache(const std::string& type, double rev);
  bool CheckConditionDay(const std::string& stringTimeCheck, int32_t maxDays);
  void SetShowDebugLog() {}
  void OnEnable() override {}

  const std::deque<AnalycticEventData>& FirebaseEventQueue() const { return firebaseEventQueue; }
  const std::deque<AnalycticEventData>& AppFlyerEventQueue() const { return appFlyerEventQueue; }
  const std::deque<AnalycticEventData>& FacebookEventQueue() const { return facebookEventQueue; }

 private:
  bool isInitAppFlyerSuccess = false;
  sdk::TextDictionary paraConvert;
  std::deque<AnalycticEventData> firebaseEventQueue;
  std::deque<AnalycticEventData> facebookEventQueue;
  std::deque<AnalycticEventData> appFlyerEventQueue;
};
