// A second starter of the app services: checks the dependencies, marks
// analytics ready, turns collection on and asks for the installation id. A
// derived starter may supply defaults and react to a remote fetch.
#pragma once
#include <string>

#include "analytics/AnalyticDictionary.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/sched/Routine.h"
#include "sdk/App.h"
#include "sdk/DependencyStatus.h"
#include "sdk/Installations.h"
#include "sdk/Task.h"

class TestFireBaseController : public engine::Component {
  GF_COMPONENT(TestFireBaseController)
 public:
  static inline const engine::RunValue<sdk::DependencyStatus> dependencyStatus{
      sdk::DependencyStatus::UnavailableOther};

  template <class V>
  void Fields(V&) {}

  const std::string& FirebaseInstanceId() const { return firebaseInstanceId; }
  sdk::App& App() const { return sdk::App::DefaultInstance(); }

  virtual const AnalyticDictionary* defaultConfig() const { return nullptr; }
  virtual void OnRemoteFetched() {}
  virtual void InitializeFirebase();

  void Start() override;
  void InitFireBaseAnalytics();
  sdk::Task<std::string> GetIdAsync();
  template <class T>
  static bool LogTaskCompletion(const sdk::Task<T>& task, const std::string& operation);
  void SetUserProperty(const std::string& property, const std::string& value);
  void SetScreenView(const std::string& screenName, const std::string& screenClass) {}
  void SetUserLevel(int level) {}
  engine::Routine HandlerRemote();

  sdk::Installations* installations = nullptr;

 private:
  std::string firebaseInstanceId;  // empty until the installation id is known
};

template <class T>
bool TestFireBaseController::LogTaskCompletion(const sdk::Task<T>& task, const std::string& operation) {
  if (task.IsCanceled()) {
    engine::Log::Info(operation + " canceled.");
    return false;
  }
  if (task.IsFaulted()) {
    engine::Log::Info(operation + " encounted an error.");
    for (const sdk::TaskError& e : task.Errors())
      engine::Log::Info((e.code ? "Error code=" + std::to_string(*e.code) + ": " : std::string()) + e.text);
    return false;
  }
  if (task.IsCompletedSuccessfully()) {
    engine::Log::Info(operation + " completed");
    return true;
  }
  return false;
}
