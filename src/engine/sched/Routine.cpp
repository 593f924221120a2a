/*
 * Links awaited routines into one task and records what a suspended task waits for. The task's
 * leaf is the coroutine to resume next: awaiting a child moves it down to the child, and the
 * child's end moves it back to the parent.
 */
#include "engine/sched/Routine.h"

#include "engine/sched/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // Returning the parent's handle resumes it directly, without a trip through the scheduler.
  // Without a continuation the root has ended, so the task is marked done and the no-op handle
  // returns control to whoever resumed it.
  if (p.continuation) {
    if (p.task) p.task->leaf = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->done = true;
  return co::noop_coroutine();
}

co::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.task = parent.promise().task;
  child.continuation = parent;
  if (child.task) child.task->leaf = h_;
  return h_;
}

namespace {
void SuspendOn(Routine::Handle h, RoutineWait wait, double until = 0) {
  RoutineTask* task = h.promise().task;
  if (task && RoutineScheduler::Current()) RoutineScheduler::Current()->Suspend(task, wait, until);
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept { SuspendOn(h, RoutineWait::NextFrame); }

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  SuspendOn(h, RoutineWait::EndOfFrame);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  SuspendOn(h, RoutineWait::Seconds, Time::timeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  SuspendOn(h, RoutineWait::SecondsRealtime, Time::realtimeAsDouble() + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineTask* task = h.promise().task;
  if (task) task->predicate = std::move(predicate);
  SuspendOn(h, RoutineWait::Until);
}

}  // namespace engine
