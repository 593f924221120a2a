/*
 * Brings Firebase up in a fixed order: Start checks the dependencies, and only an Available result
 * sets the tracker's ready flag and runs InitializeFirebase, which turns collection on and
 * requests the installation id. Results arrive later on the main thread, so each continuation
 * first checks that the component can still be reached.
 */
#include "analytics/TestFireBaseController.h"

#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "engine/core/Fields.h"
#include "sdk/Analytics.h"
#include "engine/sched/Routine.h"

GF_COMPONENT_FIELDS(TestFireBaseController)

void TestFireBaseController::Start() {
  sdk::App::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
      [self = engine::Ref<TestFireBaseController>(this)](const sdk::Task<sdk::DependencyStatus>& task) {
        TestFireBaseController* c = self.get();
        if (!c) return;
        // Result is read only after success; a cancelled or failed check counts as
        // UnavailableOther and ends in the error branch below.
        dependencyStatus =
            task.IsCompletedSuccessfully() ? task.Result() : sdk::DependencyStatus::UnavailableOther;
        std::string name(sdk::ToString(dependencyStatus));
        engine::Log::Info("CheckAndFixDependenciesAsync " + name);
        if (dependencyStatus != sdk::DependencyStatus::Available) {
          engine::Log::Error("Could not resolve all Firebase dependencies: " + name);
          return;
        }
        // Set before InitializeFirebase, so an override of it already sees the tracker as ready.
        // KestroRevenueLog::FirebaseReady reads this same static flag.
        Kestro::KestroAnalyticTracker::FirebaseReady = true;
        c->InitializeFirebase();
      });
}

void TestFireBaseController::InitializeFirebase() {
  InitFireBaseAnalytics();
  // Must come before GetIdAsync, which goes through this pointer; it is null until here.
  installations = &sdk::Installations::DefaultInstance();
  GetIdAsync();
}

void TestFireBaseController::InitFireBaseAnalytics() { sdk::Analytics::SetAnalyticsCollectionEnabled(true); }

sdk::Task<std::string> TestFireBaseController::GetIdAsync() {
  sdk::Task<std::string> task = installations->GetIdAsync();
  task.ContinueWithOnMainThread([self = engine::Ref<TestFireBaseController>(this)](const auto& t) {
    TestFireBaseController* c = self.get();
    // Without a successful completion the stored id keeps its earlier value, which is empty at
    // first.
    if (!c || !LogTaskCompletion(t, "GetIdAsync")) return;
    c->firebaseInstanceId = t.Result();
    engine::Log::Info("Installations " + c->firebaseInstanceId);
  });
  return task;
}

void TestFireBaseController::SetUserProperty(const std::string& property, const std::string& value) {
  sdk::Analytics::SetUserProperty(property, value);
}

engine::Routine TestFireBaseController::HandlerRemote() {
  // Waits one frame, so OnRemoteFetched does not run in the same frame as the call.
  co_await engine::NextFrame{};
  OnRemoteFetched();
}
