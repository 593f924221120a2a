/*
 * Runs a chain of asynchronous steps: dependency check, remote fetch, activation, then storing the
 * active values as JSON. Each step's continuation runs on the main thread and starts the next,
 * changing the status flags as it goes. defaultsConfig links the chain to ParseConfig: it holds
 * the stored or bundled text first and the activated values later. The LogEvent overloads stand
 * apart from the chain and pass events on to analytics.
 */
#include "analytics/FirebaseManager.h"

#include <algorithm>

#include "engine/core/DateTimeText.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonText.h"
#include "engine/core/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "sdk/Analytics.h"
#include "sdk/App.h"
#include "sdk/Installations.h"
#include "sdk/RemoteConfig.h"

GF_COMPONENT_FIELDS(FirebaseManager)

namespace {

// Continuations run a frame or more later: the component may be gone by then.
template <class T, class Fn>
void ContinueOnMain(const sdk::Task<T>& task, FirebaseManager* self, Fn fn) {
  // The lambda holds a Ref instead of the raw pointer and looks it up when it runs. The manager is
  // handed to fn as an argument, so callbacks need not capture this.
  task.ContinueWithOnMainThread([ref = engine::Ref<FirebaseManager>(self), fn](const sdk::Task<T>& t) {
    if (FirebaseManager* m = ref.get()) fn(*m, t);
  });
}

}  // namespace

// Returns before the check has ended, so IsInitialized() is still false right after this call.
void FirebaseManager::Init() {
  ContinueOnMain(sdk::App::CheckAndFixDependenciesAsync(), this, [](FirebaseManager& m, const auto& task) {
    // Result() is read only from a successful task; a failed or cancelled check counts as
    // UnavailableOther and takes the error path below.
    m.dependencyStatus =
        task.IsCompletedSuccessfully() ? task.Result() : sdk::DependencyStatus::UnavailableOther;
    if (m.dependencyStatus != sdk::DependencyStatus::Available) {
      engine::Log::Error("Could not resolve all Firebase dependencies: " +
                         std::string(sdk::ToString(m.dependencyStatus)));
      return;
    }
    // Set before the fetch begins, so it tells that the dependencies are available, not that
    // remote values have arrived.
    m.isInitialized = true;
    m.InitializeFirebase();
  });
}

void FirebaseManager::InitializeFirebase() {
  if (enableFirebaseAnalytic) EnableAnalyticModule();
  // With remote configuration switched off no fetch will run, so the fetch is marked as over at
  // once; code waiting for IsRemoteConfigFetchOver() would otherwise wait forever.
  if (enableFirebaseRemoteConfig)
    EnableRemoteConfigModule();
  else
    isRemoteConfigFetchOver = true;
  // Runs beside the fetch; no step of the configuration chain waits for the token.
  ContinueOnMain(sdk::Installations::DefaultInstance().GetTokenAsync(true), this,
                 [](FirebaseManager&, const auto& task) {
                   if (task.IsCompletedSuccessfully())
                     engine::Log::Info("Installations: auth token obtained");
                 });
}

void FirebaseManager::EnableRemoteConfigModule() {
  engine::Log::Info("Load EnableRemoteConfigModule");
  defaultsConfig.clear();
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  // The text saved by an earlier activation wins over the bundled resource. It is loaded before
  // the fetch starts, so ParseConfig() has something to read while the fetch runs or after it
  // fails. With neither source the text is empty and ParseConfig() returns a default record.
  if (store.HasKey(CONFIG_FIREBASE_LOCAL))
    defaultsConfig = store.GetString(CONFIG_FIREBASE_LOCAL);
  else
    defaultsConfig = engine::Resources::LoadText(kConfigResource).value_or("");
  sdk::RemoteConfig& config = sdk::RemoteConfig::DefaultInstance();
  // These repeat the 2 and 30 that FirebaseConfig gives the same keys; change both places
  // together.
  config.SetDefaultsAsync(
      {{"show_inter_at_level", int64_t{2}}, {"native_ad_refresh_after_display", int64_t{30}}});
  ContinueOnMain(config.FetchAsync(std::chrono::seconds(0)), this,
                 [](FirebaseManager& m, const sdk::Task<>& task) { m.OnFetchCompleted(task); });
}

// Judges two outcomes in turn: the task's own, then the fetch status that the configuration
// recorded. Activation starts only when both report success.
void FirebaseManager::OnFetchCompleted(const sdk::Task<>& fetchTask) {
  // Only a success goes on (to activate its values); every other end is final.
  isRemoteConfigFetchOver = true;
  // Starts as true so that a task in none of the states below counts as failed. Cancelled and
  // faulted are tested first, since a completed task need not be a successful one.
  bool error = true;
  if (fetchTask.IsCanceled()) {
    engine::Log::Warning("[RemoteConfig] Fetch canceled.");
  } else if (fetchTask.IsFaulted()) {
    std::string reason;
    for (const sdk::TaskError& e : fetchTask.Errors()) reason += (reason.empty() ? "" : "; ") + e.text;
    // Without an address there is nothing to fetch, and the built-in
    // configuration holds as it should: no error to show a player.
    const bool asked = sdk::RemoteConfig::DefaultInstance().HasAddress();
    engine::Log::Write(engine::LogLevel::Error, "[RemoteConfig] Fetch encountered an error.", reason,
                       asked ? engine::LogLevel::Warning : engine::LogLevel::Info);
  } else if (fetchTask.IsCompleted()) {
    engine::Log::Info("[RemoteConfig] Fetch completed successfully!");
    error = false;
  }
  if (error) {
    // An empty std::function tests false and would throw if called, so the callback is checked
    // first.
    if (auto& told = onRemoteConfigFetchComplete.get()) told(false);
    return;
  }
  sdk::RemoteConfig& config = sdk::RemoteConfig::DefaultInstance();
  sdk::ConfigInfo info = config.Info();
  switch (info.LastFetchStatus) {
    case sdk::LastFetchStatus::Pending:
      engine::Log::Error("[RemoteConfig] Latest Fetch call still pending.");
      return;
    case sdk::LastFetchStatus::Failure:
      if (info.LastFetchFailureReason == sdk::FetchFailureReason::Throttled)
        engine::Log::Error("[RemoteConfig] Fetch throttled until " +
                           engine::DateTimeText::Format(info.ThrottledEndTime));
      else if (info.LastFetchFailureReason == sdk::FetchFailureReason::Error)
        engine::Log::Error("[RemoteConfig] Fetch failed for unknown reason");
      return;
    case sdk::LastFetchStatus::Success:
      engine::Log::Info("[RemoteConfig] Remote data loaded and ready (last fetch time " +
                        engine::DateTimeText::Format(info.FetchTime) + ").");
      // Takes back the true set at the top, because the new values are not in force until
      // activation ends. Both changes happen within this one call, so main-thread code polling the
      // flag does not see the fetch as over too early.
      isRemoteConfigFetchOver = false;
      ContinueOnMain(config.ActivateAsync(), this, [](FirebaseManager& m, const auto&) {
        m.isRemoteConfigFetchOver = true;
        // Must run before the callback: it refreshes defaultsConfig, so a listener that calls
        // ParseConfig() reads the new values.
        m.ShowAllConfigs();
        m.isRemoteConfigFetchComplete = true;
        if (auto& told = onRemoteConfigFetchComplete.get()) told(true);
      });
      return;
  }
}

std::string FirebaseManager::GetRemoteConfigJson() const {
  sdk::RemoteConfig& config = sdk::RemoteConfig::DefaultInstance();
  std::vector<std::pair<std::string, std::string>> values;
  for (std::string& key : config.Keys()) {
    // The lookup needs the key's text, so it comes before the key is moved into the list.
    std::string value = config.GetValue(key).StringValue;
    values.emplace_back(std::move(key), std::move(value));
  }
  return ConfigJson(values);
}

std::string FirebaseManager::ConfigJson(const std::vector<std::pair<std::string, std::string>>& values) {
  // No values give an empty text rather than an empty object; ShowAllConfigs relies on this to
  // keep the configuration it already has.
  if (values.empty()) return {};
  std::string out = "{";
  for (const auto& [key, value] : values) {
    // A size above 1 means a pair already follows the opening brace, so commas fall only between
    // pairs.
    if (out.size() > 1) out += ',';
    out += '"';
    engine::JsonText::AppendEscaped(out, key);
    // Values are quoted whatever they stand for, so 20 is stored as "20"; ConfigRecordReader
    // converts it back for an integer field.
    out += "\":\"";
    engine::JsonText::AppendEscaped(out, value);
    out += '"';
  }
  out += '}';
  return out;
}

// Besides logging, this replaces defaultsConfig and saves it for the next start. A standard
// exception ends in the log, so the activation step that calls it still sets its flag and tells
// the listener.
void FirebaseManager::ShowAllConfigs() {
  try {
    std::string json = GetRemoteConfigJson();
    // A configuration may be up to a megabyte: the log gets its start.
    engine::Log::Info("ShowAllConfigs::: " + engine::Log::Excerpt(json));
    // When nothing is listed, the current text stays and is written back, so the stored copy is
    // not wiped.
    if (!json.empty()) defaultsConfig = json;
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetString(CONFIG_FIREBASE_LOCAL, defaultsConfig);
    store.Flush();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GetRemoteConfigJson: ") + e.what());
  }
}

// Exceptions derived from std::exception stop here, so a failing analytics call does not interrupt
// the code that reported the event.
void FirebaseManager::LogEvent(const std::string& eventName) {
  try {
    sdk::Analytics::LogEvent(eventName);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase LogEvent Exception:") + e.what());
  }
}

void FirebaseManager::LogEvent(const std::string& eventName, const std::vector<sdk::Parameter>& parameters) {
  try {
    sdk::Analytics::LogEvent(eventName, parameters);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase LogEvent Exception:") + e.what());
  }
}

// This overload cleans the event and parameter names; the other two send names as they are given.
// A null or empty dictionary sends the event without parameters.
void FirebaseManager::LogEvent(const std::string& eventName, const AnalyticDictionary* para) {
  std::string name = ValidateFirebaseName(eventName);
  if (!para || para->empty()) return LogEvent(name);
  std::vector<sdk::Parameter> parameters;
  parameters.reserve(para->size());
  for (const auto& [key, value] : *para) {
    // Only the empty parameter is dropped; the event still goes out with the others.
    if (IsNone(value)) {
      engine::Log::Warning("LogEvent:: Parameter " + key + " is null");
      continue;
    }
    std::string paramName = ValidateFirebaseName(key);
    // 64-bit integers, floats and doubles stay numbers, with floats widened to double. The
    // remaining types go through ToText, so an int32_t 5 is sent as the text "5" and a true bool
    // as "True".
    if (auto* l = std::get_if<int64_t>(&value))
      parameters.push_back({paramName, *l});
    else if (auto* f = std::get_if<float>(&value))
      parameters.push_back({paramName, static_cast<double>(*f)});
    else if (auto* d = std::get_if<double>(&value))
      parameters.push_back({paramName, *d});
    else
      parameters.push_back({paramName, ToText(value)});
  }
  LogEvent(name, parameters);
}

// "Level Up-2" becomes "Level_Up_2". Other characters and the length stay as they are, and names
// that differ only in a space or hyphen, such as "a b" and "a-b", become the same.
std::string FirebaseManager::ValidateFirebaseName(std::string inputStr) {
  std::replace_if(
      inputStr.begin(), inputStr.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
  return inputStr;
}
