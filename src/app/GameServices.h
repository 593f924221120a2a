// The start-up sequencer: brings up the ad manager and the analytics and
// remote-configuration service, waits for them (within bounds), reads the
// configuration once and then raises Ready for the rest of the run.
#pragma once
#include <optional>

#include "analytics/FirebaseConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/sched/Routine.h"

class KestroHelper;

class GameServices : public engine::Component {
  GF_COMPONENT(GameServices)
 public:
  // How long start-up waits for the analytics service before going on without it.
  static constexpr float kFirebaseInitTimeout = 10;
  // How long it waits for the remote fetch.
  static constexpr float kRemoteConfigTimeout = 5;

  static inline const engine::RunValue<bool> Ready{false};
  static GameServices* Instance() { return instance_->get(); }

  engine::Ref<KestroHelper> kestroHelper;

  template <class V>
  void Fields(V& v) {
    v("kestroHelper", kestroHelper);
  }

  // The configuration of the run; none until start-up has read it.
  const FirebaseConfig* FirebaseRemoteConfig() const { return config_ ? &*config_ : nullptr; }

  void Awake() override;
  void Start() override;

 private:
  engine::Routine IProcessInitService();
  engine::Routine ICheckInitFirebase();
  engine::Routine ICheckRemoteConfig();

  std::optional<FirebaseConfig> config_;
  static inline const engine::RunValue<engine::Ref<GameServices>> instance_;
};
