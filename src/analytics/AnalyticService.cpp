/*
 * Routes an event by its ANALYTIC_MODULE type to the engine's analytics, Firebase and AppsFlyer,
 * converting the dictionary to the form an outlet takes. LogEvent is the common way in: the
 * key-value list form and the impression report build a dictionary and pass through it. AppsFlyer
 * events that come before that service has started wait in a queue until
 * ReSendEventFailedAppflyerEventQueue is called. The remaining methods keep a login time and a
 * revenue figure per type in the key-value store, and test whether a number of days has passed.
 */
#include "analytics/AnalyticService.h"

#include <cmath>

#include "analytics/FirebaseManager.h"
#include "engine/storage/EngineAnalytics.h"
#include "engine/core/DateTimeText.h"
#include "engine/core/Fields.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "sdk/Attribution.h"

GF_COMPONENT_FIELDS(AnalyticService)

namespace {

struct Outlets {
  bool host, firebase, appsFlyer;
};

// No outlet exists for Facebook, so HOST_APPFLYER and HOST_APPFLYER_FACEBOOK give the same answer.
// A newly added type reaches all three outlets until it gets a case of its own.
Outlets Route(ANALYTIC_MODULE type) {
  switch (type) {
    case ANALYTIC_MODULE::HOST:
      return {true, false, false};
    case ANALYTIC_MODULE::FIREBASE:
      return {false, true, false};
    case ANALYTIC_MODULE::APPSFLYER:
      return {false, false, true};
    case ANALYTIC_MODULE::HOST_FIREBASE:
    case ANALYTIC_MODULE::HOST_FACEBOOK_FIREBASE:
    case ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER:
      return {true, true, false};
    case ANALYTIC_MODULE::HOST_APPFLYER:
    case ANALYTIC_MODULE::HOST_APPFLYER_FACEBOOK:
      return {true, false, true};
    case ANALYTIC_MODULE::HOST_FACEBOOK:
      return {false, false, false};
    case ANALYTIC_MODULE::FIREBASE_APPSFLYER:
    case ANALYTIC_MODULE::FIREBASE_APPSFLYER_FACEBOOK:
      return {false, true, true};
    default:  // ALL, FACEBOOK, HOST_FIREBASE_APPSFLYER and anything else
      return {true, true, true};
  }
}

// Prefixes of the stored keys, completed by the caller's type text. Changing one makes the values
// already saved on a device unreachable.
const std::string kTimeLoginKey = "time_login_check_rev";
const std::string kRevenueKey = "revenueAd";

}  // namespace

void AnalyticService::LogEvent(const std::string& customEventName, const AnalyticDictionaryPtr& eventData,
                               ANALYTIC_MODULE type) {
  Outlets to = Route(type);
  if (to.host) HostLogEvent(customEventName, eventData);
  if (to.firebase) FirebaseLogEvent(customEventName, eventData);
  if (to.appsFlyer) AppsFlyerLogEvent(customEventName, eventData);
}

void AnalyticService::HostLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& eventData) {
  // The engine's events take texts, integers and doubles; the dictionary's
  // values are carried over in their own kind where it has one.
  std::vector<engine::EventParam> params;
  // Without a dictionary the event still goes out, with no parameters.
  if (eventData) {
    for (const auto& [key, value] : *eventData) {
      if (IsNone(value)) continue;
      if (auto* i = std::get_if<int32_t>(&value))
        params.push_back({key, int64_t{*i}});
      else if (auto* l = std::get_if<int64_t>(&value))
        params.push_back({key, *l});
      else if (auto* f = std::get_if<float>(&value))
        params.push_back({key, double{*f}});
      else if (auto* d = std::get_if<double>(&value))
        params.push_back({key, *d});
      else
        params.push_back({key, ToText(value)});
    }
  }
  engine::EngineAnalytics::CustomEvent(eventName, params);
}

void AnalyticService::FirebaseLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& eventData) {
  std::string name = ValidateFirebaseName(eventName);
  if (!eventData)
    FirebaseManager::LogEvent(name);
  else
    FirebaseManager::LogEvent(name, eventData.get());
}

void AnalyticService::AppsFlyerLogEvent(const std::string& eventName, const AnalyticDictionaryPtr& para) {
  // The event is queued under the APPSFLYER type alone, whatever type LogEvent was given, so a
  // later resend does not repeat it on the other outlets.
  if (!IsInitAppFlyerSuccess()) {
    StoreFailedEvent(AnalycticEventData(eventName, para, ANALYTIC_MODULE::APPSFLYER));
    return;
  }
  // An error of the service is caught on both paths: it must not end the
  // caller's frame, and the event is lost either way.
  try {
    if (para) {
      // The list is a member that outlives the call; without the clear, this event would also
      // carry the parameters of the one before.
      paraConvert.clear();
      std::string logText;
      for (const auto& [key, value] : *para) {
        if (IsNone(value)) continue;  // no text form to send
        std::string text = ToText(value);
        logText += "-Param: " + key + " -Value: " + text + " |";
        paraConvert.emplace_back(key, std::move(text));
      }
      sdk::Attribution::Current().SendEvent(eventName, paraConvert);
      engine::Log::Info("AppsFlyer EventName: " + eventName + " | " + logText);
    } else {
      sdk::Attribution::Current().SendEvent(eventName, sdk::TextDictionary{});
      engine::Log::Info("AppsFlyer EventName: " + eventName);
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AF TrackRichEvent messageError: ") + e.what());
  }
}

// Reads the list as alternating keys and values. A pair with an empty key, or with none as its key
// or value, is left out, while a key of another kind or a repeated key throws and drops the whole
// event.
void AnalyticService::LogNormalAnalyticMultipleKeyValue(const std::string& name,
                                                        const std::vector<AnalyticValue>& list) {
  auto dictionary = AnalyticDictionary::Make();
  try {
    // Testing i + 1 ignores a last key without a value and is also right for an empty list, where
    // size() - 1 would wrap round. Five entries give the pairs 0-1 and 2-3; entry 4 is ignored.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      const AnalyticValue& key = list[i];
      const AnalyticValue& value = list[i + 1];
      if (IsNone(key)) continue;
      auto* text = std::get_if<std::string>(&key);
      if (!text) throw std::invalid_argument("key " + std::to_string(i / 2) + " is not a text");
      if (text->empty() || IsNone(value)) continue;
      dictionary->Add(*text, value);
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Something wrong while parsing parameter: ") + e.what());
    return;
  }
  LogEvent(name, dictionary, ANALYTIC_MODULE::FIREBASE);
}

std::string AnalyticService::ValidateFirebaseName(std::string inputStr) {
  return FirebaseManager::ValidateFirebaseName(std::move(inputStr));
}

// Only the three single-service types have a queue; an event of a combined type is discarded here.
void AnalyticService::StoreFailedEvent(AnalycticEventData data) {
  switch (data.type) {
    case ANALYTIC_MODULE::FACEBOOK:
      facebookEventQueue.push_back(std::move(data));
      break;
    case ANALYTIC_MODULE::APPSFLYER:
      appFlyerEventQueue.push_back(std::move(data));
      break;
    case ANALYTIC_MODULE::FIREBASE:
      firebaseEventQueue.push_back(std::move(data));
      break;
    default:
      break;
  }
}

void AnalyticService::ReSendEventFailedFirebaseEventQueue() {
  // Each event leaves the queue before it is sent. The loop ends only if sending puts nothing back
  // on this queue, unlike the AppsFlyer resend, which can requeue and so works on a swapped-out
  // list.
  while (!firebaseEventQueue.empty()) {
    AnalycticEventData data = std::move(firebaseEventQueue.front());
    firebaseEventQueue.pop_front();
    FirebaseLogEvent(data.eventName, data.eventData);
  }
}

void AnalyticService::ReSendEventFailedAppflyerEventQueue() {
  // Taken out first: a send made while the service is not started queues the
  // event again, behind the ones already taken.
  std::deque<AnalycticEventData> held;
  held.swap(appFlyerEventQueue);
  for (AnalycticEventData& data : held) AppsFlyerLogEvent(data.eventName, data.eventData);
}

std::string AnalyticService::GetAppsFlyerId() { return sdk::Attribution::Current().GetAttributionId(); }

// Revenue is labelled USD whatever its source, and ImpressionData has no currency field, so the
// caller must supply it in that currency. Both events share one dictionary, and neither goes to
// the engine's analytics.
void AnalyticService::SendEventRealtime(const ImpressionData& data) {
  auto dictionary = AnalyticDictionary::Make({
      {"ad_platform", std::string("AppLovin")},
      {"ad_source", data.NetworkName},
      {"ad_unit_name", data.AdUnitIdentifier},
      {"currency", std::string("USD")},
      {"value", data.Revenue},
      {"placement", data.Placement},
      {"country_code", data.CountryCode},
      {"ad_format", data.AdFormat},
  });
  LogEvent("ad_impression", dictionary, ANALYTIC_MODULE::FIREBASE_APPSFLYER);
  LogEvent("ad_impression_revenue", dictionary, ANALYTIC_MODULE::FIREBASE_APPSFLYER);
}

std::string AnalyticService::GetTimeLogin(const std::string& type) {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  std::string key = kTimeLoginKey + type;
  // The current time given for a missing entry is not stored, so the answer keeps moving until
  // SetTimeLogin is called for that type.
  return store.HasKey(key) ? store.GetString(key) : engine::DateTimeText::Now();
}

void AnalyticService::SetTimeLogin(const std::string& type, const std::string& time) {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  store.SetString(kTimeLoginKey + type, time);
  store.Flush();
}

double AnalyticService::GetRevenueCache(const std::string& type) {
  return engine::KeyValueStore::Current().GetFloat(kRevenueKey + type, 0);
}

void AnalyticService::SetRevenueCache(const std::string& type, double rev) {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  // The store holds a float, so about seven significant digits survive: 16777217 reads back as
  // 16777216. A small amount added to a large cached sum can vanish.
  store.SetFloat(kRevenueKey + type, static_cast<float>(rev));
  store.Flush();
}

// Tells whether maxDays have passed, counted from midnight of the stored day and not from the
// stored hour. With maxDays 1, a time of 23:00 already passes one hour later, at the next
// midnight. An empty text answers false, but one that cannot be parsed answers true, as if the
// days were over.
bool AnalyticService::CheckConditionDay(const std::string& stringTimeCheck, int32_t maxDays) {
  if (stringTimeCheck.empty()) return false;
  auto when = engine::DateTimeText::Parse(stringTimeCheck);
  if (!when) return true;
  std::chrono::duration<double, std::ratio<86400>> span =
      engine::DateTimeText::Clock::now() - engine::DateTimeText::Midnight(*when);
  return span.count() >= maxDays;
}
