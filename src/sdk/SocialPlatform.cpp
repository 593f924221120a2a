/*
 * Initialises through a job posted to the main thread and refuses app activation until that job
 * has succeeded. The job shares the state with the object but does not keep it alive.
 */
#include "sdk/SocialPlatform.h"

#include "engine/storage/EventStore.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "sdk/ServiceError.h"
#include "sdk/Services.h"

namespace sdk {

SocialPlatform& SocialPlatform::Current() { return Services::Current().social(); }

void SocialPlatform::Init(InitDelegate onInitComplete, HideHostDelegate onHideHost) {
  state_->onHideHost = std::move(onHideHost);
  bool succeeds = settings_.socialInitSucceeds;
  engine::MainThreadDispatcher::Current().Post(
      [state = std::weak_ptr(state_), succeeds, done = std::move(onInitComplete)] {
        // If the platform has gone before the dispatch, nothing is recorded and the callback is
        // not called.
        auto s = state.lock();
        if (!s) return;
        // A second Init records no second event. The callback runs on failure too, so callers must
        // ask IsInitialized().
        if (succeeds && !s->initialised) {
          s->initialised = true;
          engine::EventStore::Current().Record(kService, "init", "init");
        }
        if (done) done();
      });
}

void SocialPlatform::ActivateApp() {
  if (!state_->initialised) throw ServiceError("social platform: app activation before initialisation");
  engine::EventStore::Current().Record(kService, "activate_app", "activate_app");
}

void SocialPlatform::ShowOwnScreen() {
  if (state_->onHideHost) state_->onHideHost(false);
}

void SocialPlatform::CloseOwnScreen() {
  if (state_->onHideHost) state_->onHideHost(true);
}

}  // namespace sdk
