/*
 * Runs coroutine tasks and delayed calls for components. Start takes over a routine's handle and
 * runs it at once up to its first wait; the awaiters then call Suspend to note the wait, and the
 * frame and end-of-frame passes resume tasks whose wait is met. Finish destroys the coroutine but
 * leaves its entry in the list until Compact can remove it. Delayed calls are kept in a list of
 * their own.
 */
#include "engine/sched/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler* RoutineScheduler::current_ = nullptr;

RoutineScheduler::RoutineScheduler() { current_ = this; }

RoutineScheduler::~RoutineScheduler() {
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
  if (current_ == this) current_ = nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // Each task has its own heap allocation, so the pointer stored in the promise survives growth of
  // tasks_.
  auto task = std::make_unique<RoutineTask>();
  task->id = nextId_++;
  task->owner = owner;
  task->root = h;
  task->leaf = h;
  h.promise().task = task.get();
  RoutineTask* raw = task.get();
  tasks_.push_back(std::move(task));
  Resume(raw);
  // A routine that ended before its first wait gives an empty handle. Reading raw is still valid,
  // as Resume does not compact the list.
  return raw->done || raw->stopped ? RoutineHandle{} : RoutineHandle{raw->id};
}

void RoutineScheduler::Suspend(RoutineTask* task, RoutineWait wait, double until) {
  task->wait = wait;
  // The frame stamp lets the passes tell a wait made in this frame from an older one.
  task->frame = Time::frameCount();
  task->afterEndOfFrame = inEndOfFrame_;
  task->until = until;
}

void RoutineScheduler::Resume(RoutineTask* task) {
  task->wait = RoutineWait::Running;
  task->running = true;
  ++depth_;
  task->leaf.resume();
  --depth_;
  task->running = false;
  if (task->done || task->stopped) Finish(task);
}

void RoutineScheduler::Finish(RoutineTask* task) {
  if (task->root) {
    if (task->root.promise().error) {
      try {
        std::rethrow_exception(task->root.promise().error);
      } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
      } catch (...) {
        Log::Error("Routine failed");
      }
    }
    task->root.destroy();
    task->root = {};
  }
  task->done = true;
  task->predicate = nullptr;
  needsCompact_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& t : tasks_) {
    if (t->id != handle.id || t->done) continue;
    t->stopped = true;
    // A coroutine cannot be destroyed while it executes, so one that stops itself is only flagged,
    // and Resume finishes it after it suspends.
    if (!t->running) Finish(t.get());
    return;
  }
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& t : tasks_) {
    if (t->owner != owner || t->done) continue;
    t->stopped = true;
    if (!t->running) Finish(t.get());
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (auto& t : tasks_)
    if (t->id == handle.id) return !t->done && !t->stopped;
  return false;
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->done && !t->stopped; }));
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  // Routines started during this pass are appended; they suspended this
  // frame, so their waits are not ready yet.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    // Indexing and a raw task pointer stay valid when a resumed routine starts another and tasks_
    // reallocates; iterators would not.
    RoutineTask* t = tasks_[i].get();
    if (t->done || t->stopped || t->running || t->wait == RoutineWait::Running) continue;
    if (ready(*t)) Resume(t);
  }
  Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
  const int64_t frame = Time::frameCount();
  const double time = Time::timeAsDouble();
  const double real = Time::realtimeAsDouble();
  ResumeWhere([&](RoutineTask& t) {
    // Even a wait of zero seconds made in frame 10 resumes in frame 11 at the earliest.
    if (t.frame >= frame) return false;
    switch (t.wait) {
      case RoutineWait::NextFrame: return true;
      case RoutineWait::Seconds: return time >= t.until;
      case RoutineWait::SecondsRealtime: return real >= t.until;
      case RoutineWait::Until: return !t.predicate || t.predicate();
      default: return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  const int64_t frame = Time::frameCount();
  inEndOfFrame_ = true;
  ResumeWhere([&](RoutineTask& t) {
    // A wait made in frame 10 before this pass is met in frame 10. One made during the pass is
    // held until frame 11.
    return t.wait == RoutineWait::EndOfFrame && (t.frame < frame || !t.afterEndOfFrame);
  });
  inEndOfFrame_ = false;
}

void RoutineScheduler::Invoke(Component* owner, std::function<void()> fn, float seconds) {
  // A negative delay counts as zero, and the call still waits for RunDelayedCalls.
  delayed_.push_back({owner, Time::timeAsDouble() + std::max(0.0f, seconds), nextOrder_++, std::move(fn)});
}

void RoutineScheduler::CancelInvokes(Component* owner) {
  for (auto& d : delayed_)
    if (d.owner == owner) d.cancelled = true;
}

void RoutineScheduler::RunDelayedCalls() {
  const double time = Time::timeAsDouble();
  // Take the due calls out first: a call may schedule or cancel others.
  std::vector<DelayedCall> due;
  for (auto& d : delayed_)
    if (!d.cancelled && d.due <= time) {
      due.push_back(std::move(d));
      // The entry has been moved from, so it is flagged for the erase below.
      d.cancelled = true;
    }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return d.cancelled; }),
                 delayed_.end());
  // Calls due at the same time keep the order in which they were scheduled.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
  for (auto& d : due) {
    // A call whose owner went away earlier in this pass is skipped.
    bool cancelled = false;
    if (d.owner) {
      cancelled = d.owner->IsDestroying() || !d.owner->gameObject() ||
                  !d.owner->gameObject()->activeInHierarchy();
    }
    if (!cancelled) d.fn();
  }
}

void RoutineScheduler::Compact() {
  // Erasing while a coroutine is being resumed would free a task still in use and shift the
  // indices of an outer pass.
  if (depth_ > 0 || !needsCompact_) return;
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->done; }), tasks_.end());
  needsCompact_ = false;
}

}  // namespace engine
