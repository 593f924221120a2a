/*
 * Ties a component to its game object, the current engine and the routine scheduler. Coroutines
 * and delayed calls are filed under the component's own pointer, which lets the destructor drop
 * whatever is still pending for it.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

Component::~Component() {
  if (auto* s = RoutineScheduler::Current()) {
    s->StopAll(this);
    s->CancelInvokes(this);
  }
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

void Component::SetEnabled(bool on) {
  // The flag is written before the engine is told; under an inactive object nothing but the flag
  // changes.
  if (enabled_ == on) return;
  enabled_ = on;
  Engine* engine = Engine::Current();
  if (!engine || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (on) {
    engine->WakeComponent(this);
  } else {
    engine->DisableComponent(this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Looks at the object and not at enabled_, so a disabled component on an active object can still
  // start a coroutine.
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
  // Unlike StartCoroutine, this drops the request without a warning.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  RoutineScheduler::Current()->Invoke(this, std::move(fn), seconds);
}

void Component::CancelInvoke() {
  if (RoutineScheduler::Current()) RoutineScheduler::Current()->CancelInvokes(this);
}

}  // namespace engine
