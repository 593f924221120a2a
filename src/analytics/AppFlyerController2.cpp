/*
 * Runs the attribution start-up and the one-time copy of the conversion data. Start gives the
 * service its customer id and this object as listener, then releases the events held by
 * AnalyticService and leaves a routine waiting to share the id. A conversion callback passes
 * through onConversionDataSuccess to LogConversionData, which takes a filtered, ranked and
 * shortened list from ConversionParameters and sends it through FirebaseManager. Both routines
 * poll the same FirebaseReady flag. The customer id and the logged mark live in the key-value
 * store, so they outlast the process.
 */
#include "analytics/AppFlyerController2.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "analytics/AnalyticService.h"
#include "analytics/FirebaseManager.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "engine/core/Fields.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/BoundedJson.h"
#include "sdk/AdRevenue.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/CrashReports.h"
#include "engine/sched/Routine.h"

GF_COMPONENT_FIELDS(AppFlyerController2)

namespace {

// Conversion data is a flat object of a few dozen short fields; its reader
// looks keys up in order, so the number of keys is held low.
constexpr engine::JsonBounds kConversionBounds{64 << 10, 8, 1000};

// Both routines read this anew each frame, so they keep waiting for as long as the flag stays
// false.
bool FirebaseReady() { return Kestro::KestroAnalyticTracker::FirebaseReady; }

// The text form of a conversion value: texts as they are, integers in
// decimal, booleans as True or False, other numbers in their JSON form, and
// nested objects or lists as compact JSON.
std::string ValueText(const nlohmann::json& v) {
  // Texts are taken out directly because dump would wrap them in quotes and escape them.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

}  // namespace

// Both entries are flushed at once: a process killed before the next flush
// would otherwise come back with another customer id, or send the conversion
// data a second time.
std::string AppFlyerController2::CustomerUserId() {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  if (!store.HasKey(kCustomerUserIdKey)) SetCustomerUserId(Util::generateKestroARMUserID());
  return store.GetString(kCustomerUserIdKey);
}

void AppFlyerController2::SetCustomerUserId(const std::string& value) {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  store.SetString(kCustomerUserIdKey, value);
  store.Flush();
}

// A missing entry reads as 0, so a fresh installation counts as not logged yet.
bool AppFlyerController2::ConversionLogged() {
  return engine::KeyValueStore::Current().GetInt(kConversionLoggedKey, 0) == 1;
}

void AppFlyerController2::SetConversionLogged(bool value) {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  store.SetInt(kConversionLoggedKey, value ? 1 : 0);
  store.Flush();
}

void AppFlyerController2::Start() {
  // Without a key nothing is started: started_ stays false, the held events stay in their queue
  // and OnDestroy has no listener to remove.
  if (devKey.empty()) {
    engine::Log::Error("PLEASE INPUT DEVKEY TO START APPFLYER");
    return;
  }
  engine::GameObject::DontDestroyOnLoad(gameObject());
  sdk::Attribution& attribution = sdk::Attribution::Current();
  // The customer id is set ahead of InitSDK and StartSDK, so the service already has it when it
  // starts.
  attribution.SetCustomerUserId(CustomerUserId());
  attribution.InitSDK(devKey, appID_GP, this);
  attribution.StartSDK();
  sdk::AdRevenue::Start();
  started_ = true;
  // The dispatcher holds attribution events until the service runs: it runs
  // now, so mark it and send what was held, in order.
  if (AnalyticService* service = AnalyticService::Instance()) {
    // The flag goes first: a resend made while it is still false would only put the events back in
    // the queue.
    service->SetIsInitAppFlyerSuccess(true);
    service->ReSendEventFailedAppflyerEventQueue();
  }
  StartCoroutine(SetUserIdWhenReady());
  engine::Log::Info("Please set KestroAnalyticTracker.FirebaseReady on your firebase controller");
}

void AppFlyerController2::OnDestroy() {
  // InitSDK received this object as a raw pointer, so it has to be withdrawn before the object
  // goes away.
  if (started_) sdk::Attribution::Current().RemoveListener(this);
}

engine::Routine AppFlyerController2::SetUserIdWhenReady() {
  while (!FirebaseReady()) co_await engine::NextFrame{};
  co_await engine::WaitForSeconds{3};
  std::string id = CustomerUserId();
  // An exception from analytics is caught and logged here, so that the crash reports below still
  // get the id.
  try {
    sdk::Analytics::SetUserId(id);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase SetUserId Exception:") + e.what());
  }
  sdk::CrashReports::SetUserId(id);
}

void AppFlyerController2::onConversionDataSuccess(const std::string& conversionData) {
  sdk::Attribution::Current().DebugLog("didReceiveConversionData", conversionData);
  // Later callbacks end here once the stored mark is set, in this run or an earlier one.
  if (ConversionLogged()) return;
  engine::Log::Info("Kestro first conversionData: " + engine::Log::Excerpt(conversionData));
  StartCoroutine(LogConversionData(conversionData));
}

engine::Routine AppFlyerController2::LogConversionData(std::string conversionData) {
  while (!FirebaseReady()) co_await engine::NextFrame{};
  co_await engine::WaitForSeconds{3};
  // The mark is checked again after the wait: two callbacks can both pass the first check while
  // the flag is still false. The first routine to resume sets the mark and the second stops here.
  if (ConversionLogged()) co_return;
  // The mark is stored before the event goes out, so a process killed in between does not send the
  // event twice.
  SetConversionLogged(true);
  engine::Log::Info("Kestro: FonConversionDataSuccess" + engine::Log::Excerpt(conversionData));
  const auto parameters = ConversionParameters(conversionData);
  if (!parameters) co_return;
  std::string logText;
  std::vector<sdk::Parameter> params;
  for (const Parameter& p : *parameters) {
    if (!logText.empty()) logText += ",";
    logText += p.log;
    params.push_back(p.Param);
  }
  engine::Log::Info("Kestro: " + logText);
  FirebaseManager::LogEvent("af_conversion_data", params);
}

std::optional<std::vector<AppFlyerController2::Parameter>> AppFlyerController2::ConversionParameters(
    const std::string& conversionData) {
  // The ordered form keeps the keys as they came in the text, and the stable sort below relies on
  // that order among equal ranks.
  nlohmann::ordered_json data;
  try {
    data = engine::BoundedJson::ParseOrdered(conversionData, kConversionBounds);
  } catch (const engine::BoundedJsonError& e) {
    engine::Log::Warning(std::string("Kestro: the conversion data is not read: ") + e.what());
    return std::nullopt;
  }
  if (!data.is_object()) return std::nullopt;
  std::vector<Parameter> parameters;
  for (const auto& [name, value] : data.items()) {
    // Nulls are left out, and a text over kMaxValueLength is dropped whole, not cut: 100 bytes
    // stay, 101 go.
    if (value.is_null()) continue;
    std::string text = ValueText(value);
    if (text.size() > kMaxValueLength) continue;
    parameters.emplace_back(name, text, GetPrior(name));
  }
  // Sorting comes before the cut, so the overflow is taken from the highest rank first. With 20
  // entries of rank 0, 8 of rank 1 and 2 of rank 2, the 25 that remain are all 20 of rank 0 and
  // the first 5 of rank 1.
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const Parameter& a, const Parameter& b) { return a.order < b.order; });
  if (parameters.size() > kMaxParameters)
    parameters.erase(parameters.begin() + kMaxParameters, parameters.end());
  return parameters;
}

// Gives the sort rank of a conversion key, lowest first. The lists are tried in order and the
// first match decides: "af_status" is 0 by exact name, "af_sub1" is 1 because it begins with
// "af_sub", and "match_type" is 2. A key that matches nothing gets 0, so unknown keys rank with
// the foremost.
int32_t AppFlyerController2::GetPrior(const std::string& compare) {
  static const std::array<const char*, 18> first = {"click_time ",
                                                    "af_status",
                                                    "media_source",
                                                    "campaign_id",
                                                    "campaign",
                                                    "advertising_id",
                                                    "adgroup_id",
                                                    "is_retargeting",
                                                    "retargeting_conversion_type",
                                                    "engmnt_source",
                                                    "ts",
                                                    "channel",
                                                    "adset",
                                                    "adset_id",
                                                    "ad",
                                                    "ad_id",
                                                    "ad_type",
                                                    "dma"};
  static const std::array<const char*, 6> prefixes = {
      "af_sub", "iscache", "af_r", "is_universal_link", "af_click_lookback", "is_incentivized"};
  static const std::array<const char*, 5> last = {"clickid", "match_type", "is_branded_link", "af_r",
                                                  "http_referrer "};
  auto equalsAny = [&](const auto& list) {
    return std::any_of(list.begin(), list.end(), [&](const char* s) { return compare == s; });
  };
  if (equalsAny(first)) return 0;
  // rfind with position 0 can match only at the start of the key, which makes it a prefix test.
  if (std::any_of(prefixes.begin(), prefixes.end(), [&](const char* p) { return compare.rfind(p, 0) == 0; }))
    return 1;
  if (equalsAny(last)) return 2;
  return 0;
}

void AppFlyerController2::SendEvent(const std::string& eventName, const sdk::TextDictionary& eventValues) {
  sdk::Attribution::Current().SendEvent(eventName, eventValues);
}

void AppFlyerController2::SendEvent(const std::string& eventName) { SendEvent(eventName, {}); }

// This callback and the two below only pass their text to the service's debug log; no state
// changes.
void AppFlyerController2::onConversionDataFail(const std::string& error) {
  sdk::Attribution::Current().DebugLog("didReceiveConversionDataWithError", error);
}

void AppFlyerController2::onAppOpenAttribution(const std::string& attributionData) {
  sdk::Attribution::Current().DebugLog("onAppOpenAttribution", attributionData);
}

void AppFlyerController2::onAppOpenAttributionFailure(const std::string& error) {
  sdk::Attribution::Current().DebugLog("onAppOpenAttributionFailure", error);
}

// Joins the milliseconds since the epoch and 24 drawn characters with a hyphen. A 13-digit time
// gives 13 + 1 + 24 = 38 characters.
std::string AppFlyerController2::Util::generateKestroARMUserID() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return std::to_string(ms) + "-" + _AutoId();
}

// Drawn from the game's one random source, so a seeded run replays the same id.
std::string AppFlyerController2::Util::_AutoId() {
  std::string out;
  // The alphabet holds 26 + 26 + 10 = 62 characters at indexes 0 to 61, so the bound here has to
  // change together with it.
  for (int i = 0; i < AUTO_ID_LENGTH; ++i) out += AUTO_ID_ALPHABET[engine::Random::Range(0, 62)];
  return out;
}
