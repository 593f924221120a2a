#include "app/GameServices.h"

#include "ads/AdsMAXHelper.h"
#include "analytics/FirebaseManager.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/KestroHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Network.h"
#include "engine/sched/Routine.h"
#include "sdk/RemoteConfig.h"

GF_COMPONENT_FIELDS(GameServices)

void GameServices::Awake() {
  Ready = false;
  instance_->Reset(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void GameServices::Start() { StartCoroutine(IProcessInitService()); }

engine::Routine GameServices::IProcessInitService() {
  AdsMAXHelper::Instance()->Init(kestroHelper.get());
  FirebaseManager::Instance()->Init();
  co_await ICheckInitFirebase();
  co_await ICheckRemoteConfig();
  Ready = true;
}

engine::Routine GameServices::ICheckInitFirebase() {
  // A device whose services never come up must still reach its level, so the
  // wait is bounded and the game goes on with the services marked not ready.
  const double start = engine::Time::realtimeAsDouble();
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    if (FirebaseManager::instance()->IsInitialized()) {
      Kestro::KestroAnalyticTracker::FirebaseReady = true;
      co_return;
    }
    if (engine::Time::realtimeAsDouble() - start >= kFirebaseInitTimeout) {
      engine::Log::Warning(
          "GameServices: the analytics service did not start within 10 seconds, going on without it");
      co_return;
    }
  }
}

engine::Routine GameServices::ICheckRemoteConfig() {
  // Headless, the frames' real time runs far ahead of the wall clock and the
  // wait would be over before any server could answer: wait for the answer in
  // real time instead (at most as long), so a run against a given server
  // replays the same way whatever the machine's speed.
  if (engine::Application::headless && engine::Network::IsReachable())
    sdk::RemoteConfig::DefaultInstance().WaitForFetch(
        std::chrono::milliseconds(static_cast<int64_t>(kRemoteConfigTimeout * 1000)));
  const double start = engine::Time::realtimeAsDouble();
  // A fetch that failed (no address, a refusal, a bad answer) ends the wait
  // as a complete one does, and a service that never started fetches
  // nothing: nothing more will come.
  FirebaseManager* firebase = FirebaseManager::instance();
  while (engine::Time::realtimeAsDouble() - start < kRemoteConfigTimeout && firebase->IsInitialized() &&
         !firebase->IsRemoteConfigFetchOver() && engine::Network::IsReachable()) {
    co_await engine::WaitForSeconds{engine::Time::deltaTime()};
  }
  config_ = firebase->ParseConfig<FirebaseConfig>();
}
