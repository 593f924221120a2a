// Starts the app services, hands remote configuration its defaults, fetches
// and activates the remote values, keeps the last active values in the store
// as one JSON text, and reads that text into a configuration record. Also the
// low-level event calls through which the dispatcher reaches analytics.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "analytics/AnalyticDictionary.h"
#include "analytics/ConfigRecordReader.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/SingletonMono.h"
#include "sdk/DependencyStatus.h"
#include "sdk/Parameter.h"
#include "sdk/Task.h"

class FirebaseManager : public SingletonMono<FirebaseManager> {
  GF_COMPONENT(FirebaseManager)
 public:
  static constexpr const char* CONFIG_FIREBASE_LOCAL = "CONFIG_FIREBASE_LOCAL";
  static constexpr const char* kConfigResource = "configs/firebaseconfig";

  static inline const engine::RunValue<std::function<void(bool)>> onRemoteConfigFetchComplete;
  static inline const engine::RunValue<bool> isFirebaseAnalyticInitSuccess{false};

  bool enableFirebaseRemoteConfig = true;
  bool enableFirebaseAnalytic = true;

  template <class V>
  void Fields(V& v) {
    v("enableFirebaseRemoteConfig", enableFirebaseRemoteConfig);
    v("enableFirebaseAnalytic", enableFirebaseAnalytic);
  }

  void Init();
  bool IsInitialized() const { return isInitialized; }
  bool IsRemoteConfigFetchComplete() const { return isRemoteConfigFetchComplete; }
  // The fetch has ended, whatever came of it (after a success: once its values
  // are in force), or there is none to wait for: nothing more will come.
  bool IsRemoteConfigFetchOver() const { return isRemoteConfigFetchOver; }
  const std::string& DefaultsRemoteConfig() const { return defaultsConfig; }
  const std::string& GetDefaultConfig() const { return defaultsConfig; }

  // One bad value discards them all: the record then holds its defaults.
  template <class T>
  T ParseConfig() const {
    return ParseConfig<T>(defaultsConfig);
  }
  template <class T>
  static T ParseConfig(const std::string& text) {
    if (text.empty()) return T();
    try {
      T record;
      ConfigRecordReader reader(text);
      record.Fields(reader);
      // One odd value falls back alone, and says so.
      for (const std::string& unread : reader.Unread())
        engine::Log::Warning("ParseConfig: " + unread + "; it keeps its default");
      return record;
    } catch (const std::exception& e) {
      engine::Log::Info(std::string("ParseConfig: error: ") + e.what());
      return T();
    }
  }

  // {"key":"value",...} over the keys remote configuration lists, values as
  // texts, keys and values escaped as JSON needs; empty when it lists none.
  std::string GetRemoteConfigJson() const;
  // The same text of these keys and values.
  static std::string ConfigJson(const std::vector<std::pair<std::string, std::string>>& values);
  void ShowAllConfigs();
  void EnableAnalyticModule() { isFirebaseAnalyticInitSuccess = true; }

  static void LogEvent(const std::string& eventName);
  static void LogEvent(const std::string& eventName, const std::vector<sdk::Parameter>& parameters);
  static void LogEvent(const std::string& eventName, const AnalyticDictionary* para);
  static std::string ValidateFirebaseName(std::string inputStr);

  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;

 private:
  void InitializeFirebase();
  void EnableRemoteConfigModule();
  void OnFetchCompleted(const sdk::Task<>& fetchTask);

  bool isInitialized = false;
  bool isRemoteConfigFetchComplete = false;
  bool isRemoteConfigFetchOver = false;
  std::string defaultsConfig;
};
