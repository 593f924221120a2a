/*
 * Keeps tweens in reusable slots and advances them once per Update. Start fills a slot and appends
 * its index to a creation-order list; Update takes each listed tween through delay, start value,
 * loop counting and easing, then writes the result to the target. Ending a tween only marks its
 * entry dead, and Update frees the slot after its loop, so indices stay valid while callbacks run.
 * Setters and completion callbacks may start tweens and so move the slot vector, which is why
 * entries are reached by index again after calling out.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
TweenManager* current = nullptr;
uint32_t nextSerial = 1;
}  // namespace

TweenManager::TweenManager() : serial_(nextSerial++) { current = this; }

TweenManager::~TweenManager() {
  if (current == this) current = nullptr;
}

TweenManager* TweenManager::Current() { return current; }

Tween TweenManager::Launch(Kind kind, const Object* target, Vector3 to, float duration,
                           std::function<void(float)> setter, Vector3 from, float* field) {
  if (TweenManager* m = Current()) return m->Start(kind, target, to, duration, std::move(setter), from, field);
  // Nothing would step it: it ends at once, where it would have ended.
  TweenManager once;
  // Duration 0 makes Start write the end value at once; the handle is empty because this manager
  // is destroyed on return.
  once.Start(kind, target, to, 0, std::move(setter), from, field);
  return {};
}

Tween TweenManager::Start(Kind kind, const Object* target, Vector3 to, float duration,
                          std::function<void(float)> setter, Vector3 from, float* field) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  {
    Entry& e = slots_[slot];
    // Carrying the generation across the reset, one higher, makes handles to the slot's previous
    // tween stop matching in Find.
    const uint32_t generation = e.generation + 1;
    e = Entry{};
    e.generation = generation;
    e.inUse = true;
    e.kind = kind;
    e.target = target;
    e.field = field;
    if (target) {
      e.hasOwner = true;
      e.life = target->LifeToken();
    }
    e.to = to;
    e.from = from;
    e.duration = duration;
    e.setter = std::move(setter);
  }
  order_.push_back(slot);
  const uint32_t generation = slots_[slot].generation;
  if (duration <= 0) {
    slots_[slot].from = ReadValue(slots_[slot]);
    slots_[slot].started = true;
    ApplyEnd(slot);
    slots_[slot].finished = true;
  }
  return Tween(serial_, slot, generation);
}

TweenManager::Entry* TweenManager::Find(const Tween& t) {
  if (t.manager_ != serial_ || t.slot_ >= slots_.size()) return nullptr;
  Entry& e = slots_[t.slot_];
  if (!e.inUse || e.dead || e.generation != t.generation_) return nullptr;
  return &e;
}

// A default weak_ptr also reads as expired, so hasOwner tells a tween without an owner from one
// whose owner was destroyed.
bool TweenManager::TargetGone(const Entry& e) const { return e.hasOwner && e.life.expired(); }

Vector3 TweenManager::ReadValue(const Entry& e) const {
  switch (e.kind) {
    case Kind::MoveWorld:
      return static_cast<const Transform*>(e.target)->position();
    case Kind::MoveLocal:
      return static_cast<const Transform*>(e.target)->localPosition();
    case Kind::Scale:
      return static_cast<const Transform*>(e.target)->localScale();
    case Kind::Field:
      return {*e.field, 0, 0};
    case Kind::Float:
      return e.from;
  }
  return e.from;
}

void TweenManager::WriteValue(size_t slot, Vector3 v) {
  Entry& e = slots_[slot];
  // The targets are the caller's objects; the tween only holds them weakly.
  Object* target = const_cast<Object*>(e.target);
  switch (e.kind) {
    case Kind::MoveWorld:
      static_cast<Transform*>(target)->SetPosition(v);
      break;
    case Kind::MoveLocal:
      static_cast<Transform*>(target)->SetLocalPosition(v);
      break;
    case Kind::Scale:
      static_cast<Transform*>(target)->SetLocalScale(v);
      break;
    case Kind::Field:
      *e.field = v.x;
      break;
    case Kind::Float:
      if (e.setter) {
        // The setter may start tweens, which can move the slots: call it from
        // here and put it back after.
        const uint32_t generation = e.generation;
        std::function<void(float)> setter = std::move(e.setter);
        setter(v.x);
        Entry& after = slots_[slot];
        // If the slot has gone to another tween meanwhile, that one must not inherit this setter.
        if (after.inUse && after.generation == generation) after.setter = std::move(setter);
      }
      break;
  }
}

void TweenManager::ApplyEnd(size_t slot) {
  Entry& e = slots_[slot];
  if (TargetGone(e)) return;
  if (!e.started) {  // completed while still in its delay
    e.from = ReadValue(e);
    e.started = true;
  }
  // A finite yoyo with an even number of loops ends where it began.
  const bool backwards = e.loopType == LoopType::Yoyo && e.loops > 0 && e.loops % 2 == 0;
  // Two yoyo loops go out and back, so they end on `from`; three end on `to`, as does an endless
  // tween completed early.
  WriteValue(slot, backwards ? e.from : e.to);
}

void TweenManager::Finish(size_t slot, bool callBack) {
  Entry& e = slots_[slot];
  // Marked dead before the callback runs, so a Kill made from inside it skips this tween. The
  // callback is moved to a local because the entry itself may move during the call.
  e.dead = true;
  e.finished = false;
  std::function<void()> fn = std::move(e.onComplete);
  e.onComplete = nullptr;
  if (callBack && fn) fn();
}

// Called from the sweep in Update, which drops the slot from order_ in the same pass; freeing a
// slot still listed there could get it listed twice.
void TweenManager::Release(size_t slot) {
  Entry& e = slots_[slot];
  e.inUse = false;
  e.dead = true;
  e.target = nullptr;
  e.life.reset();
  e.setter = nullptr;
  e.onComplete = nullptr;
  free_.push_back(static_cast<uint32_t>(slot));
}

void TweenManager::Update() {
  if (order_.empty()) return;
  const float scaledDt = Time::deltaTime();
  const float unscaledDt = Time::unscaledDeltaTime();
  // Tweens started by callbacks during this step wait for the next one.
  const size_t n = order_.size();
  bool anyDead = false;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t slot = order_[i];
    Entry& e = slots_[slot];
    if (e.dead) {
      anyDead = true;
      continue;
    }
    if (TargetGone(e)) {
      e.dead = true;
      anyDead = true;
      continue;
    }
    anyDead = anyDead || e.finished;
    if (e.finished) {
      Finish(slot, true);
      continue;
    }
    float dt = e.unscaled ? unscaledDt : scaledDt;
    if (e.delay > 0) {
      e.delay -= dt;
      if (e.delay > 0) continue;
      // Time left over from the delay counts toward the tween: a delay of 0.1 with a dt of 0.25
      // leaves 0.15 to play.
      dt = -e.delay;
      e.delay = 0;
    }
    if (!e.started) {
      e.from = ReadValue(e);
      e.started = true;
      // Has to end here, as the steps below divide by the duration.
      if (e.duration <= 0) {
        anyDead = true;
        ApplyEnd(slot);
        Finish(slot, true);
        continue;
      }
    }
    e.elapsed += dt;
    bool done = false;
    if (e.elapsed >= e.duration) {
      // One long step may cover several loops: elapsed 1.2 over duration 0.5 gives 2 whole loops,
      // and fmod keeps 0.2 for the next. The cap holds the ratio within int range for the cast.
      const int whole = static_cast<int>(std::min(e.elapsed / e.duration, 1e9f));
      if (e.loops >= 0 && e.loopsDone + whole >= e.loops) {
        done = true;
      } else {
        e.loopsDone += whole;
        e.elapsed = std::fmod(e.elapsed, e.duration);
      }
    }
    if (done) {
      anyDead = true;
      ApplyEnd(slot);
      Finish(slot, true);
      continue;
    }
    float t = e.elapsed / e.duration;
    // Odd loops mirror the progress before easing, so the way back retraces the same curve: 0.25
    // is eased as 0.75.
    if (e.loopType == LoopType::Yoyo && (e.loopsDone & 1)) t = 1 - t;
    const float k = EaseValue(e.ease, t);
    WriteValue(slot, e.from + (e.to - e.from) * k);
  }
  if (anyDead) {
    std::erase_if(order_, [&](uint32_t slot) {
      if (!slots_[slot].dead) return false;
      Release(slot);
      return true;
    });
  }
}

size_t TweenManager::ActiveCount() const {
  size_t count = 0;
  for (uint32_t slot : order_)
    if (!slots_[slot].dead) ++count;
  return count;
}

namespace {
template <class Match>
int KillWhere(std::vector<uint32_t>& order, Match match, auto&& kill) {
  int count = 0;
  const size_t n = order.size();  // tweens started by the callbacks are spared
  // Matching happens at each visit, so a tween ended by an earlier callback in this loop is
  // neither killed again nor counted.
  for (size_t i = 0; i < n; ++i)
    if (match(order[i])) {
      kill(order[i]);
      ++count;
    }
  return count;
}
}  // namespace

int TweenManager::Kill(std::string_view id, bool complete) {
  return KillWhere(
      order_, [&](uint32_t s) { return !slots_[s].dead && slots_[s].id == id; },
      [&](uint32_t s) { KillSlot(s, complete); });
}

int TweenManager::KillTarget(const Object* target, bool complete) {
  // Tweens without an owner store a null target, so a null argument would otherwise match all of
  // them.
  if (!target) return 0;
  return KillWhere(
      order_, [&](uint32_t s) { return !slots_[s].dead && slots_[s].target == target; },
      [&](uint32_t s) { KillSlot(s, complete); });
}

void TweenManager::KillSlot(size_t slot, bool complete) {
  // A tween whose target is gone ends silently, completed or not.
  const bool callBack = complete && !TargetGone(slots_[slot]);
  if (callBack) ApplyEnd(slot);
  Finish(slot, callBack);
}

void TweenManager::KillAll() {
  for (uint32_t slot : order_) {
    // Entries are only marked and the list is left for Update to sweep, so a callback running
    // inside Update can call this without upsetting its loop.
    slots_[slot].dead = true;
    slots_[slot].onComplete = nullptr;
  }
}

}  // namespace engine
