/*
 * Turns the public tween calls into work for the current TweenManager. The factories reject a
 * missing target or setter, then pass the rest to Launch, with a single float carried in the x of
 * a Vector3. The settings and queries reach the manager's entry through With, which looks the
 * handle up afresh on each call, so a handle holds no pointer that could dangle.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
bool Missing(const void* target, const char* what) {
  if (target) return false;
  Log::Error(std::string("Tween: the ") + what + " to tween is none");
  return true;
}
}  // namespace

Tween Tween::Move(Transform* target, Vector3 to, float duration) {
  // The empty handle matches no entry, so settings chained onto it do nothing.
  if (Missing(target, "transform")) return {};
  return TweenManager::Launch(TweenManager::Kind::MoveWorld, target, to, duration);
}

Tween Tween::MoveLocal(Transform* target, Vector3 to, float duration) {
  if (Missing(target, "transform")) return {};
  return TweenManager::Launch(TweenManager::Kind::MoveLocal, target, to, duration);
}

Tween Tween::Scale(Transform* target, Vector3 to, float duration) {
  if (Missing(target, "transform")) return {};
  return TweenManager::Launch(TweenManager::Kind::Scale, target, to, duration);
}

Tween Tween::Field(const Object* owner, float* field, float to, float duration) {
  if (Missing(owner, "object")) return {};
  return TweenManager::Launch(TweenManager::Kind::Field, owner, {to, 0, 0}, duration, {}, {}, field);
}

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter,
                   const Object* owner) {
  // Missing tests a pointer, so the address of the setter is passed only when it holds something
  // callable.
  if (Missing(setter ? &setter : nullptr, "setter")) return {};
  return TweenManager::Launch(TweenManager::Kind::Float, owner, {to, 0, 0}, duration, std::move(setter),
                              {from, 0, 0});
}

int Tween::Kill(std::string_view id, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->Kill(id, complete) : 0;
}

int Tween::KillTarget(const Object* target, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillTarget(target, complete) : 0;
}

bool Tween::IsTweening(std::string_view id) {
  TweenManager* m = TweenManager::Current();
  if (!m) return false;
  // A zero-duration tween still waiting for its callback is not dead yet, so it counts here.
  for (uint32_t slot : m->order_)
    if (!m->slots_[slot].dead && m->slots_[slot].id == id) return true;
  return false;
}

template <class F>
void Tween::With(F&& f) const {
  // Runs f before returning, or not at all when the tween has ended; queries built on it therefore
  // preset the answer for an ended tween, such as 0 or false.
  if (TweenManager* m = TweenManager::Current()) m->WithEntry(*this, f);
}

Tween& Tween::SetId(std::string id) {
  With([&](auto& e) { e.id = std::move(id); });
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  With([&](auto& e) { e.ease = ease; });
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  With([&](auto& e) {
    // Replaces whatever wait is left rather than adding to it.
    if (!e.started) e.delay = seconds;  // a zero-duration tween has already ended
  });
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  With([&](auto& e) { e.unscaled = unscaled; });
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  With([&](auto& e) {
    // Leaves -1 as the one negative value and never stores 0: -5 becomes -1, 0 becomes 1, 3 stays
    // 3.
    e.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    e.loopType = type;
  });
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  With([&](auto& e) { e.onComplete = std::move(fn); });
  return *this;
}

bool Tween::IsActive() const {
  bool active = false;
  With([&](auto&) { active = true; });
  return active;
}

void Tween::Kill(bool complete) {
  // KillSlot does not check generations, so Find must first confirm that the slot still belongs to
  // this handle and not to a later tween.
  if (TweenManager* m = TweenManager::Current())
    if (m->Find(*this)) m->KillSlot(slot_, complete);
}

float Tween::Elapsed() const {
  float v = 0;
  With([&](auto& e) { v = e.elapsed; });
  return v;
}

float Tween::Duration() const {
  float v = 0;
  With([&](auto& e) { v = e.duration; });
  return v;
}

}  // namespace engine
