// Component's routines and delayed calls run on the scheduler: they are
// defined here, in the scheduling module, so the object model below it does not
// depend on it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sched/RoutineScheduler.h"

namespace engine {

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return RoutineScheduler::Current()->Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  if (handle && RoutineScheduler::Current()) RoutineScheduler::Current()->Stop(handle);
}

void Component::StopAllCoroutines() {
  if (RoutineScheduler::Current()) RoutineScheduler::Current()->StopAll(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  RoutineScheduler::Current()->Invoke(this, std::move(fn), seconds);
}

void Component::CancelInvoke() {
  if (RoutineScheduler::Current()) RoutineScheduler::Current()->CancelInvokes(this);
}

}  // namespace engine
